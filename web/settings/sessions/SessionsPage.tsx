// The settings page "sessions": every place the member's account is signed in, with a sign-out for each one
// but this one, and for all the others together. While a sign-out runs every sign-out button waits.
import { createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { Button, Card, EmptyState, IconButton, PathIcon, SectionHeader } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime } from '../../community/dates';
import { describeSession, orderSessions, type DeviceIcon, type SessionRecord } from './describeSession';

// Two screens, the page's icon.
export const sessionsIcon = 'M3 5h12v9H3zM7 18h4M9 14v4M17 9h4v11h-4zM18.5 17h1';
const retryIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';
const deviceIcons: Record<DeviceIcon, string> = {
  phone: 'M8 3h8v18H8zM11 18h2',
  computer: 'M4 5h16v10H4zM9 19h6M12 15v4',
  globe:
    'M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18zM3 12h18M12 3c2.5 2.5 3.5 5.5 3.5 9s-1 6.5-3.5 9c-2.5-2.5-3.5-5.5-3.5-9s1-6.5 3.5-9z',
};

export function SessionsPage() {
  const { t, locale } = useI18n();
  const [sessions, setSessions] = createSignal<SessionRecord[] | null>(null);
  const [loading, setLoading] = createSignal(false);
  const [revoking, setRevoking] = createSignal(false);

  const others = () => (sessions() ?? []).filter((session) => !session.current);

  async function load() {
    setLoading(true);
    try {
      const answer = await apiClient.listSessions();
      setSessions(orderSessions(answer.sessions as unknown as SessionRecord[]));
    } catch (error) {
      console.error('Failed to load sessions', error);
      pushToast({ kind: 'error', key: 'settings.sessions.loadFailed' });
    } finally {
      setLoading(false);
    }
  }

  onMount(() => void load());

  /** Runs one sign-out with every sign-out button disabled; a failure is logged and told. */
  async function revokeWith(failureLog: string, revoke: () => Promise<void>) {
    setRevoking(true);
    try {
      await revoke();
    } catch (error) {
      console.error(failureLog, error);
      pushToast({ kind: 'error', key: 'settings.sessions.revokeFailed' });
    } finally {
      setRevoking(false);
    }
  }

  async function revokeOne(session: SessionRecord) {
    const confirmed = await confirmDialog({
      titleKey: 'settings.sessions.revokeTitle',
      messageKey: 'settings.sessions.revokeMessage',
      params: { device: describeSession(session, t).title },
      confirmKey: 'settings.sessions.revoke',
      danger: true,
    });
    if (!confirmed) return;
    await revokeWith('Failed to close session', async () => {
      await apiClient.revokeSession(session.id);
      setSessions((listed) => listed?.filter((other) => other.id !== session.id) ?? null);
      pushToast({ kind: 'success', key: 'settings.sessions.revoked' });
    });
  }

  async function revokeOthers() {
    const confirmed = await confirmDialog({
      titleKey: 'settings.sessions.revokeOthersTitle',
      messageKey: 'settings.sessions.revokeOthersMessage',
      params: { count: others().length },
      confirmKey: 'settings.sessions.revokeOthers',
      danger: true,
    });
    if (!confirmed) return;
    await revokeWith('Failed to close the other sessions', async () => {
      const { revoked } = await apiClient.revokeOtherSessions();
      setSessions((listed) => listed?.filter((session) => session.current) ?? null);
      pushToast({ kind: 'success', key: 'settings.sessions.revokedOthers', params: { count: revoked } });
    });
  }

  return (
    <div data-page="sessions" data-setting-id="sessions.list" class="space-y-4">
      <SectionHeader count={sessions()?.length}>{t('settings.sessions.title')}</SectionHeader>
      <Card class="flex items-center justify-between gap-4 p-4">
        <p class="text-sm text-fg-muted">{t('settings.sessions.desc')}</p>
        <IconButton title={t('common.retry')} disabled={loading()} onClick={() => void load()}>
          <PathIcon d={retryIcon} class="size-4" />
        </IconButton>
      </Card>
      <Show
        when={sessions()?.length}
        fallback={<EmptyState title={t(loading() ? 'common.loading' : 'settings.sessions.empty')} dashed />}
      >
        <ul class="space-y-2">
          <For each={sessions()}>
            {(session) => {
              const device = () => describeSession(session, t);
              return (
                <li data-session={session.id}>
                  <Card class="flex items-center gap-3 p-4">
                    <span class="text-fg-muted">
                      <PathIcon d={deviceIcons[device().icon]} class="size-6" />
                    </span>
                    <div class="min-w-0 flex-1">
                      <div class="flex items-center gap-2">
                        <span class="truncate text-sm font-medium text-fg" title={device().title}>
                          {device().title}
                        </span>
                        <Show when={session.current}>
                          <span class="rounded-full bg-sky-500/15 px-2 py-px text-[0.6875rem] font-semibold text-link">
                            {t('settings.sessions.thisDevice')}
                          </span>
                        </Show>
                      </div>
                      <p class="mt-0.5 flex flex-wrap items-center gap-x-1.5 text-xs text-fg-muted">
                        <Show when={session.online}>
                          {(online) => (
                            <>
                              <span class="size-2 rounded-full bg-green-500" />
                              <span>{t('settings.sessions.online')}</span>
                              <Show when={online().appVersion}>
                                <span>{online().appVersion}</span>
                              </Show>
                              <span>·</span>
                            </>
                          )}
                        </Show>
                        <span>
                          {t('settings.sessions.started', {
                            date: shortDateTime(session.createdAt, locale()),
                          })}
                          {session.ipAddress ? ` · ${session.ipAddress}` : ''}
                        </span>
                      </p>
                    </div>
                    <Show when={!session.current}>
                      <Button tone="danger" disabled={revoking()} onClick={() => void revokeOne(session)}>
                        {t('settings.sessions.revoke')}
                      </Button>
                    </Show>
                  </Card>
                </li>
              );
            }}
          </For>
        </ul>
      </Show>
      <Show when={others().length > 1}>
        <Button tone="danger" disabled={revoking()} onClick={() => void revokeOthers()}>
          {t('settings.sessions.revokeOthers')}
        </Button>
      </Show>
    </div>
  );
}
