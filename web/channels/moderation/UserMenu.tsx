// The user menu: what the member may do to another member, to a test bot or to themselves, at the pointer. It
// hides only what the member certainly cannot do; the service decides again. Submenus replace the list in
// place and keep the menu open.
import { createSignal, Show, type JSX } from 'solid-js';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { globalWhisperScope, useKeybinds } from '../../voice/keybinds/KeybindsProvider';
import { isMoveFavorite, splitMoveFavorites, toggleMoveFavorite } from '../../voice/keybinds/moveFavorites';
import { setWhisperFocusRequest } from '../../voice/keybinds/whisperFocus';
import { useChat } from '../../voice/realtime/ChatProvider';
import { useVoice } from '../../voice/VoiceProvider';
import { useChannels } from '../ChannelProvider';
import type { ChannelItem } from '../channelTree';
import { useRoles } from '../roles/RoleProvider';
import { ContextMenu, type MenuItem } from '../sidebar/ContextMenu';
import { banMember, kickFromChannel, moveToChannel, stopMemberBodycam, tapMember } from './moderationActions';
import { moveEntriesOnto } from './moveOnto';
import {
  askBanReason,
  closeUserMenu,
  openNicknameDialog,
  openReportUser,
  userMenuRequest,
  type UserMenuRequest,
} from './openers';
import { botById, isTestBotId, loadTestBots, testBotsLoaded, useTestBotActions } from './testBots';

type Page = 'main' | 'move' | 'volume' | 'whisper';

const VOLUME_STEP = 5;
const openSettings = (tab: string) =>
  window.dispatchEvent(new CustomEvent('tolvo:open-settings', { detail: { tab } }));

/** Shows the page's user menu while one is asked for. */
export function UserMenuHost() {
  return (
    <Show when={userMenuRequest()} keyed>
      {(request) => <UserMenu request={request} />}
    </Show>
  );
}

function UserMenu(props: { request: UserMenuRequest }) {
  const { t } = useI18n();
  const chat = useChat();
  const voice = useVoice();
  const roles = useRoles();
  const channels = useChannels();
  const keybinds = useKeybinds();
  const theme = useTheme();
  const bots = useTestBotActions();
  const { user, x, y } = props.request;
  const cue = () => ({ volume: theme.cueVolume() / 100 });
  const isBot = isTestBotId(user.userId);
  const [page, setPage] = createSignal<Page>('main');
  const [ready, setReady] = createSignal(!isBot || testBotsLoaded());
  if (!ready()) void loadTestBots().then(() => setReady(true));

  const ownId = chat.me()?.userId ?? (roles.me()?.id as string | undefined) ?? null;
  const self = user.userId === ownId;
  const listed = Object.entries(chat.presenceByChannel).find(([, members]) =>
    members.some((member) => member.identity === user.userId && !member.isWhisper),
  );
  const voiceChannel = props.request.channelId ?? listed?.[0] ?? null;
  const allChannels = () =>
    channels.channels().filter((item): item is ChannelItem => item.type === 'channel');
  const group = props.request.group && props.request.group.length > 1 ? props.request.group : null;
  const onlyLocal = group !== null && group.every((entry) => entry.isLocal);

  // The bot as the list knows it, else as presence shows it.
  const bot = () =>
    botById(user.userId, { name: user.name, avatar: user.avatar ?? '', channelId: voiceChannel });

  const item = (label: string, action: () => unknown, extra: Partial<MenuItem> = {}): MenuItem => ({
    label,
    action: () => void action(),
    ...extra,
  });
  const submenu = (label: string, to: Page): MenuItem =>
    item(label + ' ▸', () => setPage(to), { keepOpen: true });
  const back = () => item('← ' + t('usermenu.back'), () => setPage('main'), { keepOpen: true });

  // --- the move submenu ---

  const movable = () =>
    self || onlyLocal || isBot ? allChannels() : allChannels().filter((channel) => channel.canMoveTo);
  function moveTo(channel: ChannelItem) {
    if (group) {
      void moveEntriesOnto(group, channel, {
        join: (id) => voice.joinChannel(id),
        botJoin: (id, channelId) => bots.join(botById(id), channelId),
        cue: cue(),
      });
    } else if (isBot) void bots.join(bot(), channel.id);
    else if (self) void voice.joinChannel(channel.id);
    else void moveToChannel([user.userId], channel.id, cue());
  }
  const star = (channel: ChannelItem): JSX.Element => (
    <button
      type="button"
      data-favorite={channel.id}
      class="px-2 text-warn"
      title={t(isMoveFavorite(channel.id) ? 'usermenu.unfavoriteChannel' : 'usermenu.favoriteChannel')}
      onClick={() => toggleMoveFavorite(channel.id)}
    >
      {isMoveFavorite(channel.id) ? '★' : '☆'}
    </button>
  );
  function movePage(): MenuItem[] {
    const { favorites, others } = splitMoveFavorites(movable());
    const entry = (channel: ChannelItem, divider = false) =>
      item(channel.name, () => moveTo(channel), { trailing: star(channel), divider });
    return [
      back(),
      ...favorites.map((channel) => entry(channel)),
      ...others.map((channel, index) => entry(channel, index === 0 && favorites.length > 0)),
    ];
  }
  const moveItem = (): MenuItem[] => {
    const shown = self || (movable().length > 0 && voiceChannel !== null);
    if (!shown) return [];
    const label = group ? t('usermenu.moveGroupTo', { count: group.length }) : t('usermenu.moveTo');
    return [submenu(label, 'move')];
  };

  // --- the volume submenu ---

  function volumePage(): MenuItem[] {
    const [percent, setPercent] = createSignal(voice.participantVolume(user.userId));
    const slider = (
      <label class="flex items-center gap-2">
        <input
          type="range"
          data-volume-slider
          min={0}
          max={voice.userVolumeMax}
          step={VOLUME_STEP}
          value={percent()}
          onInput={(event) => {
            const value = Number(event.currentTarget.value);
            setPercent(value);
            voice.setParticipantVolume(user.userId, value);
          }}
        />
        <span class="w-10 text-right tabular-nums">{percent()}%</span>
      </label>
    );
    return [
      back(),
      { label: '', custom: slider },
      item(t('usermenu.volumeReset'), () => voice.setParticipantVolume(user.userId, 100)),
    ];
  }

  // --- a test bot ---

  function botPage(): MenuItem[] {
    const current = bot();
    return [
      item(t('bots.talk'), () => bots.talk(current)),
      submenu(t('usermenu.moveTo'), 'move'),
      submenu(t('bots.whisper'), 'whisper'),
      ...(current.whisper ? [item(t('bots.whisperStop'), () => bots.whisper(current, null))] : []),
      item(t(current.muted ? 'bots.unmute' : 'bots.mute'), () => bots.setMuted(current, !current.muted)),
      ...(current.channelId ? [item(t('bots.leave'), () => bots.join(current, null))] : []),
      item(t('bots.manage'), () => openSettings('TestBots')),
      item(
        t('bots.delete'),
        async () => {
          const sure = await confirmDialog({
            titleKey: 'bots.deleteTitle',
            params: { name: current.name },
            messageKey: 'bots.deleteMessage',
            confirmKey: 'bots.delete',
            danger: true,
          });
          if (sure) await bots.remove(current);
        },
        { danger: true },
      ),
    ];
  }
  function whisperPage(): MenuItem[] {
    const current = bot();
    return [
      back(),
      item(t('bots.whisperMe'), () => bots.whisper(current, { toOwner: true })),
      ...allChannels()
        .filter((channel) => channel.id !== current.channelId)
        .map((channel, index) =>
          item(channel.name, () => bots.whisper(current, { channelId: channel.id }), {
            divider: index === 0,
          }),
        ),
    ];
  }

  // --- a member ---

  function whisperShortcut() {
    const existing = keybinds.whispersIn(globalWhisperScope).find((entry) => entry.userId === user.userId);
    const id =
      existing?.id ??
      keybinds.addWhisper(
        {
          name: t('usermenu.whisperName', { name: user.name }),
          bind: { code: '' },
          channelIds: [],
          userId: user.userId,
          userName: user.name,
        },
        globalWhisperScope,
      );
    setWhisperFocusRequest(id);
    openSettings('Whispers');
  }
  async function toggleWhisperBlock() {
    const blocked = voice.isWhisperBlocked(user.userId);
    try {
      await voice.setWhisperBlock(user.userId, !blocked);
      pushToast({
        kind: 'success',
        key: blocked ? 'usermenu.whisperUnblocked' : 'usermenu.whisperBlocked',
        params: { name: user.name },
      });
    } catch (error) {
      console.error('whisper block failed', error);
      pushToast({ kind: 'error', key: 'common.error' });
    }
  }
  async function ban() {
    const reason = await askBanReason(user.name);
    if (reason !== null) await banMember(user.userId, reason, cue());
  }
  const copyId = () => navigator.clipboard.writeText(user.userId).catch(() => {});
  const sharing = () => chat.bodycamSharers().some((sharer) => sharer.userId === user.userId);

  function memberPage(): MenuItem[] {
    const items: MenuItem[] = [];
    if (!self) {
      items.push(
        item(t('usermenu.sendDm'), () =>
          chat.openDm({ userId: user.userId, name: user.name, avatar: user.avatar ?? '' }),
        ),
        item(t('usermenu.tap'), () => tapMember(user.userId, cue())),
      );
    }
    items.push(item(t('usermenu.copyId'), copyId));
    if (!self && roles.can('Whisper User')) items.push(item(t('usermenu.whisper'), whisperShortcut));
    if (!self) {
      const volume = `${t('usermenu.volume')} (${voice.participantVolume(user.userId)}%)`;
      items.push(submenu(volume, 'volume'));
    }
    items.push(...moveItem());
    if (self) {
      if (props.request.channelId)
        items.push(item(t('usermenu.disconnect'), () => voice.leaveChannel(), { danger: true }));
      return items;
    }
    const blocked = voice.isWhisperBlocked(user.userId);
    items.push(
      item(t(blocked ? 'usermenu.unblockWhispers' : 'usermenu.blockWhispers'), toggleWhisperBlock),
      item(t('usermenu.report'), () => openReportUser(user), { danger: true }),
    );
    if (roles.can('Manage Nicknames'))
      items.push(
        item(t('usermenu.nickname'), () => openNicknameDialog({ userId: user.userId, name: user.name })),
      );
    const kickFrom = props.request.channelId;
    if (roles.can('Kick Members') && kickFrom)
      items.push(
        item(t('usermenu.kick'), () => kickFromChannel(kickFrom, user.userId, cue()), { danger: true }),
      );
    if (roles.can('Administrator') && sharing())
      items.push(
        item(t('usermenu.stopBodycam'), () => stopMemberBodycam(user.userId, user.name, cue()), {
          danger: true,
        }),
      );
    if (roles.can('Ban Members')) items.push(item(t('usermenu.ban'), ban, { danger: true }));
    return items;
  }

  const pages: Record<Page, () => MenuItem[]> = {
    main: () => (isBot ? botPage() : memberPage()),
    move: movePage,
    volume: volumePage,
    whisper: whisperPage,
  };

  return (
    <Show when={ready()}>
      {/* Each page is a menu of its own, placed again for its own size. */}
      <Show when={page()} keyed>
        {(shown) => <ContextMenu x={x} y={y} items={pages[shown]()} onClose={closeUserMenu} />}
      </Show>
    </Show>
  );
}
