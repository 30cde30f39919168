// The editor of the selected channel or category: its name, its place, who could see and join it, and delete.
import { For, Show } from 'solid-js';
import { Button, FieldHint, SegmentedControl, TextInput, ToggleChip } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { accessSummary, inheritSense, type InheritSense } from './changeLines';
import { RowMarks } from './RowMarks';
import type { TreeRow } from './simulatorRows';
import type { SimulatorStore } from './simulatorStore';
import { NAME_LIMIT, ROOT, type Access, type AccessMode, type SimNode } from './workingCopy';

const noAccess: Access = { see: 'inherit', seeRoles: [], join: 'inherit', joinRoles: [] };

const inheritLabel: Record<InheritSense, TextKey> = {
  asCategory: 'proposals.access.asCategory',
  default: 'proposals.access.default',
  unchanged: 'proposals.access.unchanged',
};

/** What a deleted item shows instead of its fields; one deleted only with its category has no way back of its own. */
export function RemovedNotice(props: { text: string; onRestore?: () => void }) {
  const { t } = useI18n();
  return (
    <div class="space-y-2 rounded-md bg-red-500/10 p-3 text-sm text-danger">
      <p>{props.text}</p>
      <Show when={props.onRestore}>
        {(restore) => <Button onClick={restore()}>{t('proposals.sim.restore')}</Button>}
      </Show>
    </div>
  );
}

function AccessChoice(props: {
  sim: SimulatorStore;
  label: string;
  inherit: InheritSense;
  mode: AccessMode;
  roles: string[];
  onChange: (mode: AccessMode, roles: string[]) => void;
}) {
  const { t } = useI18n();
  const roles = () =>
    props.sim
      .copy()
      .roleOrder.map((key) => props.sim.copy().roles[key])
      .filter((role) => !role.removed);
  const toggle = (key: string) =>
    props.onChange(
      'roles',
      props.roles.includes(key) ? props.roles.filter((entry) => entry !== key) : [...props.roles, key],
    );
  return (
    <div class="space-y-1.5">
      <p class="text-xs font-medium text-fg-muted">{props.label}</p>
      <SegmentedControl<AccessMode>
        label={props.label}
        size="sm"
        value={props.mode}
        onChange={(mode) => props.onChange(mode, props.roles)}
        options={[
          { value: 'inherit', label: t(inheritLabel[props.inherit]) },
          { value: 'everyone', label: t('proposals.access.everyone') },
          { value: 'roles', label: t('proposals.access.roles') },
        ]}
      />
      <Show when={props.mode === 'roles'}>
        <div class="flex flex-wrap gap-1.5">
          <For each={roles()} fallback={<p class="text-xs text-fg-muted">{t('proposals.sim.noRoles')}</p>}>
            {(role) => (
              <ToggleChip
                label={role.name.trim() || role.id}
                active={props.roles.includes(role.key)}
                onClick={() => toggle(role.key)}
                icon={<span class="size-2 rounded-full" style={{ 'background-color': role.color }} />}
                badge={
                  <Show when={role.isNew}>
                    <span class="text-[10px] font-semibold text-ok">{t('proposals.mark.new')}</span>
                  </Show>
                }
              />
            )}
          </For>
        </div>
      </Show>
    </div>
  );
}

function LiveNodeEditor(props: { sim: SimulatorStore; node: SimNode; row: TreeRow }) {
  const { t } = useI18n();
  const sim = props.sim;
  const access = () => props.node.access ?? noAccess;
  const sense = () =>
    inheritSense({
      isNew: props.node.isNew,
      parent: props.row.container === ROOT ? null : props.row.container,
    });
  const liveName = () => sim.copy().base.nodeNames[props.node.key];
  const place = () =>
    props.row.container === ROOT
      ? t('proposals.sim.topLevel')
      : t('proposals.sim.inCategory', {
          name: sim.copy().nodes[props.row.container].name.trim() || sim.copy().nodes[props.row.container].id,
        });
  return (
    <div class="space-y-4">
      <TextInput
        label={t('proposals.sim.name')}
        value={props.node.name}
        maxLength={NAME_LIMIT}
        onInput={(name) => sim.renameNode(props.node.key, name)}
      />
      <Show when={props.row.renamedFrom !== undefined && liveName()}>
        {(name) => (
          <p class="-mt-2 text-xs text-fg-muted">
            {t('proposals.sim.wasNamed', { name: name() })}{' '}
            <button
              type="button"
              class="text-link hover:underline"
              onClick={() => sim.renameNode(props.node.key, name())}
            >
              {t('proposals.sim.undoRename')}
            </button>
          </p>
        )}
      </Show>
      <p class="text-xs text-fg-muted">
        {place()} · {t('proposals.sim.dragHint')}
      </p>
      <section class="space-y-3">
        <h4 class="text-sm font-semibold text-fg">{t('proposals.access.title')}</h4>
        <AccessChoice
          sim={sim}
          label={t('proposals.access.see')}
          inherit={sense()}
          mode={access().see}
          roles={access().seeRoles}
          onChange={(see, seeRoles) => sim.setAccess(props.node.key, { ...access(), see, seeRoles })}
        />
        <AccessChoice
          sim={sim}
          label={t(
            props.node.kind === 'category' ? 'proposals.access.joinCategory' : 'proposals.access.join',
          )}
          inherit={sense()}
          mode={access().join}
          roles={access().joinRoles}
          onChange={(join, joinRoles) => sim.setAccess(props.node.key, { ...access(), join, joinRoles })}
        />
        <FieldHint>{t('proposals.access.hint')}</FieldHint>
      </section>
      <Button tone="danger" onClick={() => sim.remove(props.node.key)}>
        {t(props.node.kind === 'category' ? 'proposals.sim.deleteCategory' : 'proposals.sim.deleteChannel')}
      </Button>
    </div>
  );
}

export function NodeEditor(props: { sim: SimulatorStore; rows: TreeRow[] }) {
  const { t } = useI18n();
  const selected = () => {
    const key = props.sim.selectedNode();
    const node = key ? props.sim.copy().nodes[key] : undefined;
    const row = props.rows.find((entry) => entry.key === key);
    return node && row ? { node, row } : null;
  };
  return (
    <Show when={selected()} fallback={<p class="text-sm text-fg-muted">{t('proposals.sim.pickChannel')}</p>}>
      {(picked) => (
        <div class="space-y-3" data-node-editor>
          <div class="flex flex-wrap items-center gap-1.5">
            <span class="text-xs font-semibold uppercase tracking-wide text-fg-muted">
              {t(picked().node.kind === 'category' ? 'proposals.sim.category' : 'proposals.sim.channel')}
            </span>
            <RowMarks
              marks={{
                ...picked().row,
                access:
                  picked().row.access && accessSummary(picked().row.access!, picked().row.accessSense, t),
              }}
            />
          </div>
          <Show
            when={!picked().row.removed}
            fallback={
              <RemovedNotice
                text={t(
                  picked().node.kind === 'category'
                    ? 'proposals.sim.removedCategory'
                    : 'proposals.sim.removedChannel',
                  {
                    name: picked().row.name,
                  },
                )}
                onRestore={picked().node.removed ? () => props.sim.restore(picked().node.key) : undefined}
              />
            }
          >
            <LiveNodeEditor sim={props.sim} node={picked().node} row={picked().row} />
          </Show>
        </div>
      )}
    </Show>
  );
}
