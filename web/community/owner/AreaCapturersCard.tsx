// Which game accounts may capture map regions and zones in game. With no list, the service lets its staff
// capture; with one, only the listed accounts.
import { createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { Button, IconButton, PathIcon, SecondaryButton, TextInput } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { currentRobloxId } from '../../map/currentPlayer';
import { FeatureCard } from '../../settings/blocks';
import { capturerQuery, isListed, readCapturerUser, type CapturerUser } from './capturerInput';
import { serviceErrorText } from './serviceErrorText';

// A crosshair over a corner.
const captureIcon = 'M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5M12 9v6M9 12h6';
const removeIcon = 'M6 6l12 12M18 6 6 18';

export function AreaCapturersCard() {
  const { t } = useI18n();
  const [ids, setIds] = createSignal<string[] | null>(null);
  const [users, setUsers] = createSignal<CapturerUser[]>([]);
  const [loadError, setLoadError] = createSignal<string | null>(null);
  const [typed, setTyped] = createSignal('');
  const [saving, setSaving] = createSignal(false);

  const adopt = (answer: { robloxIds: string[]; users: Record<string, unknown>[] }) => {
    setIds(answer.robloxIds.map(String));
    setUsers(answer.users.map(readCapturerUser));
  };

  onMount(async () => {
    try {
      adopt(await apiClient.getAreaCapturers());
    } catch (error) {
      console.error('Failed to load area capturers', error);
      setLoadError(serviceErrorText(error) ?? t('common.error'));
    }
  });

  async function save(next: string[]): Promise<boolean> {
    if (saving()) return false;
    setSaving(true);
    try {
      adopt(await apiClient.setAreaCapturers(next));
      setLoadError(null);
      pushToast({ kind: 'success', key: 'settings.capturers.saved' });
      return true;
    } catch (error) {
      console.error('Failed to save area capturers', error);
      pushToast({ kind: 'error', message: serviceErrorText(error) ?? t('common.error') });
      return false;
    } finally {
      setSaving(false);
    }
  }

  async function add() {
    const query = capturerQuery(typed());
    if (!query || saving() || loadError() !== null) return;
    if (isListed(users(), query)) return setTyped('');
    if (await save([...(ids() ?? []), query])) setTyped('');
  }

  const ownId = () => currentRobloxId();
  const canAddMe = () => {
    const own = ownId();
    return own !== null && ids() !== null && !ids()!.includes(own) && loadError() === null;
  };
  const shownName = (user: CapturerUser) =>
    user.displayName ?? user.username ?? t('settings.capturers.unknownName');

  return (
    <FeatureCard
      id="owner.capturers"
      tone="violet"
      icon={<PathIcon d={captureIcon} class="size-5" />}
      title={t('settings.capturers.title')}
      desc={t('settings.capturers.desc')}
    >
      <div class="space-y-3 py-3">
        <Show when={loadError()}>
          {(message) => (
            <p role="alert" class="text-xs text-danger">
              {message()}
            </p>
          )}
        </Show>
        <Show
          when={ids()}
          fallback={
            <Show when={loadError() === null}>
              <p class="text-xs text-fg-muted">{t('common.loading')}</p>
            </Show>
          }
        >
          {(list) => (
            <span
              class={cx(
                'inline-block rounded-full px-2.5 py-0.5 text-xs font-medium',
                list().length > 0 ? 'bg-sky-500/15 text-link' : 'bg-amber-500/15 text-warn',
              )}
            >
              {list().length > 0
                ? t('settings.capturers.restricted', { count: list().length })
                : t('settings.capturers.staffFallback')}
            </span>
          )}
        </Show>
        <div class="flex items-end gap-2">
          <TextInput
            class="flex-1"
            label={t('settings.capturers.addLabel')}
            placeholder={t('settings.capturers.addPlaceholder')}
            value={typed()}
            onInput={setTyped}
            onKeyDown={(event) => {
              if (event.key === 'Enter') void add();
            }}
          />
          <Button
            disabled={saving() || capturerQuery(typed()) === '' || loadError() !== null}
            onClick={() => void add()}
          >
            {t('settings.capturers.add')}
          </Button>
        </div>
        <Show when={canAddMe()}>
          <SecondaryButton disabled={saving()} onClick={() => void save([...ids()!, ownId()!])}>
            {t('settings.capturers.addMe')}
          </SecondaryButton>
        </Show>
        <ul class="divide-y divide-fg/10">
          <For each={users()}>
            {(user) => (
              <li data-capturer={user.id} class="flex items-center gap-3 py-2 text-sm">
                <div class="min-w-0 flex-1">
                  <span class="font-medium">{shownName(user)}</span>
                  <Show when={user.displayName && user.username && user.displayName !== user.username}>
                    <span class="ml-1.5 text-xs text-fg-muted">@{user.username}</span>
                  </Show>
                  <Show when={user.id === ownId()}>
                    <span class="ml-1.5 rounded bg-sky-500/15 px-1.5 text-[0.6875rem] text-link">
                      {t('settings.capturers.you')}
                    </span>
                  </Show>
                  <div class="text-xs tabular-nums text-fg-muted">{user.id}</div>
                </div>
                <IconButton
                  danger
                  title={t('settings.capturers.remove')}
                  disabled={saving()}
                  onClick={() => void save((ids() ?? []).filter((id) => id !== user.id))}
                >
                  <PathIcon d={removeIcon} class="size-4 text-danger" />
                </IconButton>
              </li>
            )}
          </For>
        </ul>
      </div>
    </FeatureCard>
  );
}
