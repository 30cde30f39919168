// The bans tool: choose a member other than oneself who is not banned yet, give an optional reason and ban
// them for good; the banned members below, each with its unban. A refused ban or unban says so and keeps
// what was typed, so the moderator can try again.
import { createMemo, createSignal, For, onMount, Show } from 'solid-js';
import { idOf } from '../../channels/channelTree';
import { useRoles } from '../../channels/roles/RoleProvider';
import type { RoleMember } from '../../channels/roles/roleModel';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { Avatar, Button, Card, SecondaryButton, SectionHeader, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { BAN_FILTER_ABOVE, banCandidates, filterBans, readBans, type BanRecord } from './banRecords';

const failed = (log: string, error: unknown) => {
  console.error(log, error);
  pushToast({ kind: 'error', key: 'common.error' });
};

export function BansPanel() {
  const { t } = useI18n();
  const roles = useRoles();
  const [bans, setBans] = createSignal<BanRecord[]>([]);
  const [search, setSearch] = createSignal('');
  const [chosen, setChosen] = createSignal<RoleMember | null>(null);
  const [reason, setReason] = createSignal('');
  const [filter, setFilter] = createSignal('');

  const candidates = createMemo(() => banCandidates(roles.users(), bans(), idOf(roles.me()?.id), search()));
  const shownBans = createMemo(() =>
    bans().length > BAN_FILTER_ABOVE ? filterBans(bans(), filter()) : bans(),
  );

  async function reload() {
    try {
      setBans(readBans(await apiClient.listBans()));
    } catch (error) {
      console.error('listBans failed', error);
    }
  }

  onMount(() => {
    void reload();
    void roles.loadUsers();
  });

  async function ban() {
    const user = chosen();
    if (!user) return;
    try {
      await apiClient.banUser(user.id, reason().trim() || undefined);
    } catch (error) {
      failed('ban failed', error);
      return;
    }
    setChosen(null);
    setReason('');
    setSearch('');
    await reload();
  }

  async function unban(ban: BanRecord) {
    try {
      await apiClient.unbanUser(ban.id);
    } catch (error) {
      failed('unban failed', error);
      return;
    }
    await reload();
  }

  return (
    <div class="space-y-4">
      <Card>
        <h3 class="mb-3 text-sm font-semibold text-fg">{t('settings.bans.banUser')}</h3>
        <Show
          when={chosen()}
          fallback={
            <>
              <TextInput value={search()} placeholder={t('settings.bans.searchUsers')} onInput={setSearch} />
              <ul
                aria-label={t('settings.bans.searchUsers')}
                class="mt-2 max-h-[14rem] overflow-y-auto rounded-lg border border-fg/10"
              >
                <For
                  each={candidates()}
                  fallback={<li class="px-3 py-2 text-sm text-fg-muted">{t('settings.bans.noMatches')}</li>}
                >
                  {(user) => (
                    <li>
                      <button
                        type="button"
                        data-ban-candidate={user.id}
                        class="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-fg/5"
                        onClick={() => setChosen(user)}
                      >
                        <Avatar name={user.name} src={user.image ?? undefined} size={24} />
                        <span class="min-w-0 flex-1 truncate">{user.name}</span>
                        <span class="text-xs font-semibold text-danger">{t('settings.bans.ban')}</span>
                      </button>
                    </li>
                  )}
                </For>
              </ul>
            </>
          }
        >
          {(user) => (
            <div class="space-y-3" data-ban-chosen={user().id}>
              <div class="flex items-center gap-2">
                <Avatar name={user().name} src={user().image ?? undefined} size={28} />
                <span class="min-w-0 flex-1 truncate text-sm font-medium" title={user().name}>
                  {user().name}
                </span>
                <SecondaryButton onClick={() => setChosen(null)}>{t('common.cancel')}</SecondaryButton>
              </div>
              <TextInput
                value={reason()}
                placeholder={t('settings.bans.reason')}
                onInput={setReason}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') void ban();
                }}
              />
              <Button tone="danger" onClick={() => void ban()}>
                {t('settings.bans.ban')}
              </Button>
            </div>
          )}
        </Show>
      </Card>

      <SectionHeader count={bans().length > 0 ? bans().length : undefined}>
        {t('settings.bans.bannedUsers')}
      </SectionHeader>
      <Show when={bans().length > BAN_FILTER_ABOVE}>
        <TextInput value={filter()} placeholder={t('settings.bans.filterBanned')} onInput={setFilter} />
      </Show>
      <Show
        when={shownBans().length > 0}
        fallback={
          <p class="text-sm text-fg-muted">
            {t(bans().length === 0 ? 'settings.bans.empty' : 'settings.bans.noMatches')}
          </p>
        }
      >
        <ul class="divide-y divide-fg/10 rounded-xl border border-fg/10">
          <For each={shownBans()}>
            {(entry) => (
              <li data-ban={entry.id} class="flex items-center gap-3 px-4 py-2.5">
                <Avatar name={entry.name} src={entry.image || undefined} size={28} />
                <div class="min-w-0 flex-1">
                  <div class="truncate text-sm text-fg">{entry.name}</div>
                  <div class="whitespace-pre-wrap break-words text-xs text-fg-muted">
                    {entry.banReason || t('settings.bans.noReason')}
                  </div>
                </div>
                <SecondaryButton onClick={() => void unban(entry)}>
                  {t('settings.bans.unban')}
                </SecondaryButton>
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
