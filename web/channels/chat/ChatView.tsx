// The chat view beside the channel sidebar: the room tabs with the header buttons of other features, the
// shown room's messages and the composer.
import {
  createEffect,
  createMemo,
  createSignal,
  For,
  onCleanup,
  onMount,
  Show,
  untrack,
  type Component,
} from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { apiClient } from '../../foundation/api/apiClient';
import { Modal } from '../../foundation/feedback/Modal';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { useDesign, useTheme } from '../../preferences/ThemeProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { useChat } from '../../voice/realtime/ChatProvider';
import { channelRoom, GLOBAL_ROOM, isDmRoom } from '../../voice/realtime/rooms';
import { playSound } from '../../voice/sounds/cues';
import { useVoice } from '../../voice/VoiceProvider';
import { useChannels } from '../ChannelProvider';
import { useRoles } from '../roles/RoleProvider';
import type { ChatOpeners } from './chatOpeners';
import { ChatTabs, type ChatTab } from './ChatTabs';
import { Composer, type ChatCommands, type GifPickerProps } from './Composer';
import { formatDuration } from './duration';
import { createMemberLookup, displayName, type MemberSource } from './memberLookup';
import { MessageList } from './MessageList';
import { contentPieces, mentionPattern, mentionsMember, type MentionRole } from './messageContent';
import type { RowContext } from './MessageRow';
import { createSendLimiter } from './sendLimiter';

/** A header button of another feature; `when` is that feature's own condition beside the view's. */
export interface HeaderSlot {
  Button: Component;
  when?: () => boolean;
}

/** The BOLO control, with the card it pins above the global room's messages. */
export interface BoloSlot extends HeaderSlot {
  Pinned?: Component;
}

/**
 * The header buttons, each in its place after the tabs: the BOLO control (with "View BOLO" or "Manage
 * BOLO"), the bodycam grid and pop-out, the clip library (desktop host only), the MDT (with "View MDT") and
 * the live map (with "View Map").
 */
export interface ChatHeaderSlots {
  bolo?: BoloSlot;
  bodycams?: HeaderSlot;
  clips?: HeaderSlot;
  mdt?: HeaderSlot;
  map?: HeaderSlot;
}

export interface ChatViewProps {
  header?: ChatHeaderSlots;
  openers?: ChatOpeners;
  GifPicker?: Component<GifPickerProps>;
  commands?: ChatCommands;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

// A received message never changes its sender (a removal replaces the whole entry), so a room's senders are
// read once per list the store holds, and the sources follow only the lists, not every field of every row.
const sendersOf = new WeakMap<readonly ChatMessage[], MemberSource[]>();
function senders(room: readonly ChatMessage[] | undefined): MemberSource[] {
  if (!room) return [];
  let found = sendersOf.get(room);
  if (!found) {
    found = untrack(() =>
      room
        .filter((message) => message.userId !== 'system' && !message.kind && !message.system)
        .map(({ userId, name, avatar }) => ({ userId, name, avatar })),
    );
    sendersOf.set(room, found);
  }
  return found;
}

export function ChatView(props: ChatViewProps) {
  const { t } = useI18n();
  const chat = useChat();
  const roles = useRoles();
  const channels = useChannels();
  const voice = useVoice();
  const theme = useTheme();
  const design = useDesign();
  const openers = props.openers ?? {};
  const compact = () => design() === 'ts3';
  const limiter = createSendLimiter();

  onMount(() => void roles.loadUsers());

  const ownId = () => chat.me()?.userId || text(roles.me()?.id);

  const sources = (): MemberSource[] => {
    const signedIn = roles.me();
    const own = chat.me();
    return [
      ...(signedIn
        ? [{ userId: text(signedIn.id), name: text(signedIn.name), avatar: text(signedIn.avatar) }]
        : []),
      ...roles.users().map((user) => ({ userId: user.id, name: user.name, avatar: user.image ?? '' })),
      ...(own ? [own] : []),
      ...Object.values(chat.presenceByChannel).flatMap((participants) =>
        participants.map((p) => ({ userId: p.identity, name: p.name, avatar: p.avatar })),
      ),
      ...chat.dmConversations(),
      ...Object.values(chat.messages).flatMap(senders),
    ].map(({ userId, name, avatar }) => ({ userId, name, avatar }));
  };
  const lookup = createMemberLookup({ sources, fetchInfo: (userId) => apiClient.userInfo(userId) });

  const mentionRoles = createMemo((): MentionRole[] =>
    roles.roles().map(({ id, name, color, mentionable }) => ({ id, name, color, mentionable })),
  );
  const mentionContext = createMemo(() => ({
    pattern: mentionPattern([
      ...mentionRoles().map((role) => role.name),
      ...[...lookup.entries().values()].map(displayName),
    ]),
    roles: mentionRoles(),
    members: lookup.entries(),
    byName: lookup.byName(),
  }));
  const ownIdentity = createMemo(() => {
    const entry = lookup.get(ownId());
    const held = new Set((roles.me()?.roles ?? []).map((role) => role.id));
    return {
      userId: ownId(),
      names: [
        entry && displayName(entry),
        entry?.profileName,
        entry?.robloxUsername,
        entry?.discordName,
        chat.me()?.name,
      ],
      roleNames: mentionRoles()
        .filter((role) => role.mentionable && held.has(role.id))
        .map((role) => role.name),
    };
  });
  const mentioned = (message: ChatMessage) => mentionsMember(message, ownIdentity());

  // Mentions of the member sound once, as they arrive.
  const stopListening = chat.onIncomingMessage((message) => {
    if (message.userId === ownId() || message.kind || message.system || message.deleted) return;
    if (!mentioned(message) || !theme.mentionSoundsEnabled() || voice.deafened()) return;
    playSound('mention', theme.cueVolume() / 100);
  });
  onCleanup(stopListening);

  // --- rooms ---

  const channelName = () => {
    const id = voice.currentChannelId();
    const channel = channels.channels().find((item) => item.type === 'channel' && item.id === id);
    return (channel?.type === 'channel' && channel.name) || t('chat.channelFallback');
  };
  const peerName = (userId: string, fallback: string) => {
    const entry = lookup.get(userId);
    return (entry && displayName(entry)) || fallback || userId;
  };
  const tabs = createMemo((): ChatTab[] => {
    const channel = voice.currentChannelId();
    return [
      { room: GLOBAL_ROOM, label: t('chat.global'), kind: 'global' },
      ...(channel ? [{ room: channelRoom(channel), label: channelName(), kind: 'channel' as const }] : []),
      ...chat.dmConversations().map((conversation) => ({
        room: conversation.room,
        label: peerName(conversation.userId, conversation.name),
        kind: 'direct' as const,
        peerOnline: !chat.dmPeerOffline(conversation.room),
      })),
    ];
  });
  // A room that lost its tab (a closed conversation, a left channel) gives way to the global room.
  const room = () => {
    const active = chat.activeRoom();
    return tabs().some((tab) => tab.room === active) ? active : GLOBAL_ROOM;
  };
  const tab = () => tabs().find((entry) => entry.room === room())!;
  const messages = () => chat.messages[room()] ?? [];
  const direct = () => isDmRoom(room());

  // --- rows ---

  const [reply, setReply] = createSignal<{ room: string; id: string; name: string; content: string } | null>(
    null,
  );
  const [removing, setRemoving] = createSignal<ChatMessage | null>(null);
  const sender = (message: ChatMessage) => {
    const entry = lookup.get(message.userId);
    return {
      userId: message.userId,
      name: (entry && displayName(entry)) || message.name,
      avatar: entry?.avatar || message.avatar,
    };
  };
  const ctx: Omit<RowContext, 'jumpTo' | 'highlighted'> = {
    compact,
    direct,
    ownId,
    pieces: (message) => contentPieces(message.content, message.links, mentionContext()),
    mentioned,
    roleColor: (message) =>
      roles.topRoleColor((message.roleIds ?? []).filter((id): id is string => typeof id === 'string')),
    sender,
    timeoutLeft: (userId) => {
      const until = chat.timeoutUntil(userId);
      return until !== null && chat.isTimedOut(userId) ? formatDuration((until - chat.now()) / 1000) : null;
    },
    findMessage: (id) => messages().find((message) => message.id === id),
    canRemove: () => roles.can('Manage Messages'),
    openers,
    requestInfo: lookup.request,
    reply: (message) =>
      setReply({
        room: message.room,
        id: message.id,
        name: sender(message).name,
        content: message.content || (message.gif ? 'GIF' : ''),
      }),
    remove: (message, event) => {
      if (event.shiftKey) openers.remove?.(message);
      else setRemoving(message);
    },
    dismiss: (message) => chat.dismissMessage(message.room, message.id),
    openMember: (userId, event) => {
      const entry = lookup.get(userId);
      if (entry) openers.profileCard?.({ userId, name: displayName(entry), avatar: entry.avatar }, event);
    },
  };
  // Every shown sender is looked up once.
  createEffect(() => {
    for (const sender of senders(messages())) lookup.request(sender.userId);
  });

  // --- header ---

  const slots = props.header ?? {};
  const boloSlot = () =>
    (roles.can('View BOLO') || roles.can('Manage BOLO')) && (slots.bolo?.when?.() ?? true) ? slots.bolo : undefined;
  const pinned = () => (room() === GLOBAL_ROOM ? boloSlot()?.Pinned : undefined);
  const shownSlots = () =>
    [
      boloSlot(),
      slots.bodycams,
      isDesktopHost() ? slots.clips : undefined,
      roles.can('View MDT') ? slots.mdt : undefined,
      roles.can('View Map') ? slots.map : undefined,
    ].filter((slot): slot is HeaderSlot => !!slot && (slot.when?.() ?? true));

  const offlinePeer = () => {
    const current = tab();
    return current.kind === 'direct' && !current.peerOnline ? current.label : null;
  };

  return (
    <section data-view="chat" class="flex min-w-0 flex-1 flex-col">
      <header class="flex shrink-0 items-center gap-2 border-b border-fg/10 px-3 py-2">
        <ChatTabs tabs={tabs()} active={room()} onSelect={chat.setActiveRoom} onClose={chat.closeDm} />
        <div class="ml-auto flex shrink-0 items-center gap-1">
          <For each={shownSlots()}>{(slot) => <Dynamic component={slot.Button} />}</For>
        </div>
      </header>
      <Show when={!chat.connected()}>
        <div data-reconnecting class="bg-amber-500/20 px-3 py-1 text-center text-xs text-warn">
          {t('chat.reconnecting')}
        </div>
      </Show>
      <Show when={pinned()}>{(Pinned) => <Dynamic component={Pinned()} />}</Show>
      <MessageList room={room()} label={tab().label} messages={messages()} ctx={ctx} />
      <Composer
        room={room()}
        label={tab().label}
        compact={compact()}
        connected={chat.connected()}
        offlinePeer={offlinePeer()}
        timeout={chat.myTimeout()}
        now={chat.now()}
        reply={reply()?.room === room() ? reply() : null}
        onClearReply={() => setReply(null)}
        limiter={limiter}
        send={(content, replyToId) => chat.sendMessage(room(), content, undefined, replyToId)}
        sendGif={(content, gif, replyToId) => chat.sendMessage(room(), content, gif, replyToId)}
        completionSources={() => ({
          everyoneMentionable: roles.everyoneRole()?.mentionable === true,
          mayMentionEveryone: roles.can('Mentionable'),
          roles: mentionRoles(),
          members: lookup.entries().values(),
        })}
        showGifButton={chat.gifsEnabled() && (room() !== GLOBAL_ROOM || chat.globalGifs())}
        GifPicker={props.GifPicker}
        commands={props.commands}
      />
      <Modal
        isOpen={removing() !== null}
        onClose={() => setRemoving(null)}
        title={t('chat.removeTitle')}
        footer={
          <div class="flex justify-end gap-2">
            <button type="button" class="rounded px-3 py-1.5 text-sm" onClick={() => setRemoving(null)}>
              {t('common.cancel')}
            </button>
            <button
              type="button"
              data-confirm-remove
              class="rounded bg-red-600 px-3 py-1.5 text-sm text-white"
              onClick={() => {
                const message = removing();
                setRemoving(null);
                if (message) openers.remove?.(message);
              }}
            >
              {t('chat.remove')}
            </button>
          </div>
        }
      >
        <p class="text-sm">{t('chat.removeConfirm')}</p>
        <Show when={removing()}>
          {(message) => (
            <blockquote class="mt-2 rounded bg-fg/5 px-3 py-2 text-sm">
              <span class="font-semibold">{sender(message()).name}</span>:{' '}
              {message().content || (message().gif ? 'GIF' : '')}
            </blockquote>
          )}
        </Show>
      </Modal>
    </section>
  );
}
