// The dialog that starts or changes a role preview. It opens on its actions'
// picker request, which any screen may make.
import { createEffect, createSignal, For, on, onCleanup, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { apiClient } from '../api/apiClient';
import { Modal } from '../feedback';
import { Button, Checkbox, EmptyState, SecondaryButton, TextInput } from '../uiKit';
import type { RolePreview } from './accessAnswer';
import { RoleIcon } from './RoleIcon';
import type { RolePreviewActions } from './rolePreviewActions';
import { roleSections, type PickerRole, type RoleGroup } from './rolePreviewChoices';

type Loaded = { roles: PickerRole[]; groups: RoleGroup[]; active: boolean };

async function loadChoices(): Promise<Loaded & { selected: Set<string | number> }> {
  const [preview, roles, groups] = await Promise.all([
    apiClient.getRolePreview(),
    apiClient.listRoles(),
    apiClient.listRoleGroups().catch(() => []),
  ]);
  const previewable = new Set((preview.previewable as (string | number)[] | undefined) ?? []);
  const active = (preview.active as RolePreview | null | undefined) ?? null;
  const offered = (roles as unknown as PickerRole[]).filter((role) => previewable.has(role.id));
  return {
    roles: offered,
    groups: groups as unknown as RoleGroup[],
    active: active !== null,
    selected: new Set((active?.roles ?? []).map((role) => role.id).filter((id) => previewable.has(id))),
  };
}

export function RolePreviewPicker(props: { actions: RolePreviewActions }) {
  const { t } = useI18n();
  const [state, setState] = createSignal<'loading' | 'ready' | 'error'>('loading');
  const [choices, setChoices] = createSignal<Loaded>({ roles: [], groups: [], active: false });
  const [selected, setSelected] = createSignal<Set<string | number>>(new Set());
  const [search, setSearch] = createSignal('');
  const [starting, setStarting] = createSignal(false);
  const [startFailed, setStartFailed] = createSignal(false);
  const isOpen = () => props.actions.pickerRequest() !== null;

  let generation = 0;
  const load = async () => {
    const mine = ++generation;
    setState('loading');
    try {
      const loaded = await loadChoices();
      if (mine !== generation) return;
      setChoices(loaded);
      setSelected(loaded.selected);
      setState('ready');
    } catch {
      if (mine === generation) setState('error');
    }
  };

  createEffect(
    on(isOpen, (open) => {
      if (!open) return;
      setSearch('');
      setStartFailed(false);
      void load();
      // Escape closes the picker first and goes no further.
      const onKeyDown = (event: KeyboardEvent) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        event.stopImmediatePropagation();
        props.actions.closePicker();
      };
      window.addEventListener('keydown', onKeyDown, true);
      onCleanup(() => window.removeEventListener('keydown', onKeyDown, true));
    }),
  );

  const toggle = (id: string | number) => {
    const next = new Set(selected());
    if (next.has(id)) next.delete(id);
    else next.add(id);
    setSelected(next);
  };

  const start = async () => {
    const onStarted = props.actions.pickerRequest()?.onStarted;
    setStarting(true);
    setStartFailed(false);
    try {
      await props.actions.begin([...selected()]);
      props.actions.closePicker();
      onStarted?.();
    } catch {
      setStartFailed(true);
    } finally {
      setStarting(false);
    }
  };

  const startLabel = () => {
    if (choices().active) return t('rolePreview.update');
    return selected().size > 0 ? t('rolePreview.start') : t('rolePreview.startEveryone');
  };
  const sections = () => roleSections(choices().roles, choices().groups, search());

  const footer = (
    <div class="flex w-full items-center gap-2">
      <span class="flex-1 text-xs text-fg-muted">
        <Show when={selected().size > 0}>{t('rolePreview.selected', { count: selected().size })}</Show>
      </span>
      <SecondaryButton onClick={() => props.actions.closePicker()}>{t('common.cancel')}</SecondaryButton>
      <Button tone="warning" disabled={starting() || state() !== 'ready'} onClick={() => void start()}>
        {startLabel()}
      </Button>
    </div>
  );

  return (
    <Modal
      isOpen={isOpen()}
      onClose={() => props.actions.closePicker()}
      title={t('rolePreview.title')}
      footer={footer}
    >
      <p class="mb-3 text-sm text-fg-muted">{t('rolePreview.intro')}</p>
      <Show when={state() === 'error'}>
        <div role="alert" class="flex items-center gap-3 text-sm text-danger">
          {t('rolePreview.loadFailed')}
          <SecondaryButton onClick={() => void load()}>{t('common.retry')}</SecondaryButton>
        </div>
      </Show>
      <Show when={state() === 'ready'}>
        <Show when={choices().roles.length > 0} fallback={<EmptyState title={t('rolePreview.empty')} />}>
          <TextInput
            label={t('rolePreview.search')}
            placeholder={t('rolePreview.search')}
            value={search()}
            onInput={setSearch}
          />
          <div class="mt-2 max-h-72 overflow-y-auto">
            <For each={sections()} fallback={<EmptyState title={t('rolePreview.noMatch')} />}>
              {(section) => (
                <section>
                  <h3
                    class="mt-2 text-[11px] font-semibold tracking-wide text-fg-muted uppercase"
                    style={{ 'padding-left': `${(section.group?.depth ?? 0) * 10}px` }}
                  >
                    {section.group?.name ?? t('group.ungrouped')}
                  </h3>
                  <For each={section.roles}>
                    {(role) => (
                      <label class="flex items-center gap-2 rounded px-1 py-1 text-sm hover:bg-fg/5">
                        <Checkbox
                          checked={selected().has(role.id)}
                          onChange={() => toggle(role.id)}
                          label={role.name}
                        />
                        <RoleIcon icon={role.icon} color={role.color} />
                        <span class="truncate">{role.name}</span>
                      </label>
                    )}
                  </For>
                </section>
              )}
            </For>
          </div>
        </Show>
        <p class="mt-3 text-xs text-fg-muted">{t('rolePreview.everyoneNote')}</p>
        <p class="mt-1 text-xs text-fg-muted">{t('rolePreview.capNote')}</p>
      </Show>
      <Show when={startFailed()}>
        <p role="alert" class="mt-2 text-sm text-danger">
          {t('rolePreview.startFailed')}
        </p>
      </Show>
    </Modal>
  );
}
