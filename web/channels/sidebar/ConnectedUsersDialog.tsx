// The members connected to the community now, for members who may view connected users.
import { createMemo, createSignal, For, onCleanup, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { Modal } from '../../foundation/feedback';
import { Avatar, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { useChannels } from '../ChannelProvider';
import { useRoles } from '../roles/RoleProvider';
import { CopyButton } from '../../foundation/uiKit/CopyButton';
import { createPolledList } from './polledList';
import {
  compareOnline,
  connectedFor,
  keyedList,
  onlineMatches,
  readOnlineUser,
  type OnlineUser,
} from './userLists';

const DURATION_EVERY_MS = 30_000;

export type OnlineService = Pick<typeof apiClient, 'listOnlineUsers'>;

export function ConnectedUsersDialog(props: {
  onClose: () => void;
  /** Opens the member's profile card at the pointer, once that card exists. */
  openProfile?: (user: OnlineUser, event: MouseEvent) => void;
  service?: OnlineService;
}) {
  const { t } = useI18n();
  const channels = useChannels();
  const roles = useRoles();
  const service = props.service ?? apiClient;
  const users = createPolledList(
    async () => keyedList((await service.listOnlineUsers())?.users, readOnlineUser, (user) => user.userId),
    'listOnlineUsers failed',
  );
  const [now, setNow] = createSignal(Date.now());
  const clock = setInterval(() => setNow(Date.now()), DURATION_EVERY_MS);
  onCleanup(() => clearInterval(clock));
  const [query, setQuery] = createSignal('');
  const channelNames = createMemo(
    () =>
      new Map(channels.channels().flatMap((item) => (item.type === 'channel' ? [[item.id, item.name]] : []))),
  );
  const channelName = (id: string | null) => (id === null ? '' : (channelNames().get(id) ?? ''));
  const shown = createMemo(() =>
    users
      .list()
      .filter((user) => onlineMatches(user, channelName(user.channelId), query()))
      .sort(compareOnline(channelName)),
  );
  const inChannel = () => users.list().filter((user) => user.channelId !== null).length;

  function open(user: OnlineUser, event: MouseEvent) {
    if (window.getSelection()?.toString()) return;
    props.openProfile?.(user, event);
  }

  return (
    <Modal isOpen onClose={props.onClose} title={t('connected.title')}>
      <div class="flex flex-col gap-3" data-dialog="connected-users">
        <div class="text-sm text-fg-muted">
          {t('connected.count', { total: users.list().length, inChannel: inChannel() })}
        </div>
        <TextInput placeholder={t('connected.searchPh')} value={query()} onInput={setQuery} />
        <Show when={!users.failed()} fallback={<p class="text-sm text-danger">{t('connected.loadError')}</p>}>
          <Show
            when={shown().length > 0}
            fallback={<p class="text-sm text-fg-muted">{t('connected.empty')}</p>}
          >
            <ul class="flex flex-col">
              <For each={shown()}>
                {(user) => (
                  <li
                    data-online={user.userId}
                    class="flex items-center gap-2 rounded px-2 py-1.5 hover:bg-fg/5"
                    onClick={(event) => open(user, event)}
                  >
                    <Avatar name={user.name} src={user.avatar ?? undefined} size={28} />
                    <span style={{ color: roles.topRoleColor(user.roleIds) ?? '#ffffff' }}>{user.name}</span>
                    <CopyButton text={user.name} label={t('connected.copyName')} />
                    <span class="flex-1 truncate text-xs text-fg-muted">
                      <Show when={user.channelId !== null} fallback={t('connected.noChannel')}>
                        <span class="mr-1 inline-block size-2 rounded-full bg-green-500" aria-hidden="true" />
                        {channelName(user.channelId)}
                      </Show>
                    </span>
                    <For each={user.clients}>
                      {(badge) => <span class="rounded bg-fg/10 px-1.5 text-[10px]">{badge}</span>}
                    </For>
                    <span data-connected-for class="text-xs tabular-nums text-fg-muted">
                      {connectedFor(user.since, now())}
                    </span>
                  </li>
                )}
              </For>
            </ul>
          </Show>
        </Show>
      </div>
    </Modal>
  );
}
