// The phone's chat tab: room chips, the active room's messages, and a composer that keeps a draft per room
// and sends under the same five-in-five-seconds limit as the desktop composer.
import { createEffect, createMemo, createSignal, For, Match, on, Show, Switch } from 'solid-js';
import { useChannels } from '../ChannelProvider';
import { GifMedia } from '../chat/GifMedia';
import { clockTime, systemLineText } from '../chat/messageLook';
import { createSendLimiter } from '../chat/sendLimiter';
import { MarkdownText } from '../markdown/MarkdownText';
import { useI18n } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { useChat } from '../../voice/realtime/ChatProvider';
import { channelRoom, GLOBAL_ROOM } from '../../voice/realtime/rooms';
import { useVoice } from '../../voice/VoiceProvider';
import { getChatDraft, setChatDraft } from '../../foundation/auth/authSession';
import { pushToast } from '../../foundation/feedback';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { cx } from '../../foundation/uiKit/styles';
import { takeChatSend } from './chatSend';
import { isWebAddress, mentionPieces } from './mentionText';

/** Within this distance of the bottom the list keeps following new messages. */
const STICK_PX = 80;
const GIF_MAX_PX = 220;

interface Chip {
  room: string;
  label: string;
  dot: 'none' | 'channel' | 'direct' | 'offline';
  closable: boolean;
}

export function MobileChatPage() {
  const { t } = useI18n();
  const chat = useChat();
  const voice = useVoice();
  const channels = useChannels();
  const limiter = createSendLimiter();
  let list: HTMLDivElement | undefined;

  const chips = createMemo((): Chip[] => {
    const channelId = voice.currentChannelId();
    const channel = channels.channels().find((item) => item.type === 'channel' && item.id === channelId);
    return [
      { room: GLOBAL_ROOM, label: t('chat.global'), dot: 'none', closable: false },
      ...(channelId
        ? [
            {
              room: channelRoom(channelId),
              label: (channel?.type === 'channel' && channel.name) || t('chat.channelFallback'),
              dot: 'channel' as const,
              closable: false,
            },
          ]
        : []),
      ...chat.dmConversations().map((conversation) => ({
        room: conversation.room,
        label: conversation.name || conversation.userId,
        dot: chat.dmPeerOffline(conversation.room) ? ('offline' as const) : ('direct' as const),
        closable: true,
      })),
    ];
  });
  const room = () => {
    const active = chat.activeRoom();
    return chips().some((chip) => chip.room === active) ? active : GLOBAL_ROOM;
  };
  const messages = () => chat.messages[room()] ?? [];

  // --- names of mentioned members: presence, then senders, then conversations ---
  const nameOf = (userId: string) => {
    for (const members of Object.values(chat.presenceByChannel)) {
      const found = members.find((member) => member.identity === userId);
      if (found?.name) return found.name;
    }
    for (const list of Object.values(chat.messages)) {
      const found = list?.find((message) => message.userId === userId && !message.kind && !message.system);
      if (found?.name) return found.name;
    }
    return chat.dmConversations().find((conversation) => conversation.userId === userId)?.name;
  };

  // --- the composer ---
  const [text, setText] = createSignal(getChatDraft(room()));
  createEffect(on(room, (current) => setText(getChatDraft(current)), { defer: true }));
  const peerOffline = () => chat.dmPeerOffline(room());
  const timedOut = () => chat.myTimeout() !== null;
  const disabled = () => !chat.connected() || peerOffline() || timedOut();
  const placeholder = () =>
    timedOut()
      ? t('chat.timedOutPh')
      : peerOffline()
        ? t('mobile.chat.peerOffline')
        : t('mobile.chat.placeholder');

  function type(value: string) {
    setText(value);
    setChatDraft(room(), value);
  }
  function send() {
    if (disabled()) return;
    const taken = takeChatSend(text(), limiter);
    if (taken === null) return;
    if (taken === 'slowDown') {
      pushToast({ kind: 'error', key: 'mobile.chat.slowDown' });
      return;
    }
    if (taken.action) chat.sendAction(room(), taken.content);
    else chat.sendMessage(room(), taken.content);
    type('');
  }

  // --- sticking to the bottom ---
  let sticking = true;
  const toBottom = () => {
    if (list) list.scrollTop = list.scrollHeight;
  };
  const onScroll = () => {
    if (list) sticking = list.scrollHeight - list.scrollTop - list.clientHeight <= STICK_PX;
  };
  createEffect(
    on(room, () => {
      sticking = true;
      queueMicrotask(toBottom);
    }),
  );
  createEffect(
    on(
      () => messages().length,
      () => {
        if (sticking) queueMicrotask(toBottom);
      },
      { defer: true },
    ),
  );

  return (
    <div data-view="mobile-chat" class="flex h-full min-h-0 flex-col">
      <div data-room-chips class="flex shrink-0 gap-2 overflow-x-auto px-3 py-2">
        <For each={chips()}>
          {(chip) => (
            <span
              data-room={chip.room}
              aria-current={chip.room === room()}
              class={cx(
                'flex shrink-0 items-center rounded-full text-sm',
                chip.room === room() ? 'bg-sky-700 text-white' : 'bg-fg/10',
              )}
            >
              <button
                type="button"
                class="flex items-center gap-1.5 px-3 py-1.5"
                onClick={() => chat.setActiveRoom(chip.room)}
              >
                <Show when={chip.dot !== 'none'}>
                  <span
                    aria-hidden="true"
                    class={cx(
                      'size-2 rounded-full',
                      chip.dot === 'channel' && 'bg-green-500',
                      chip.dot === 'direct' && 'bg-purple-500',
                      chip.dot === 'offline' && 'bg-neutral-500',
                    )}
                  />
                </Show>
                <span class="max-w-[10rem] truncate">{chip.label}</span>
              </button>
              <Show when={chip.closable && chip.room === room()}>
                <button
                  type="button"
                  data-close-room
                  aria-label={t('mobile.close')}
                  class="py-1.5 pr-3"
                  onClick={() => chat.closeDm(chip.room)}
                >
                  ×
                </button>
              </Show>
            </span>
          )}
        </For>
      </div>
      <div ref={list} data-message-list class="min-h-0 flex-1 overflow-y-auto px-3" onScroll={onScroll}>
        <Show
          when={messages().length > 0}
          fallback={<p class="py-8 text-center text-sm text-fg-faint">{t('mobile.chat.empty')}</p>}
        >
          <For each={messages()}>{(message) => <MessageRow message={message} nameOf={nameOf} />}</For>
        </Show>
      </div>
      <form
        class="flex shrink-0 items-end gap-2 border-t border-fg/10 p-2"
        onSubmit={(event) => {
          event.preventDefault();
          send();
        }}
      >
        <textarea
          data-chat-field
          rows={1}
          value={text()}
          disabled={disabled()}
          placeholder={placeholder()}
          aria-label={placeholder()}
          class="max-h-28 min-h-10 flex-1 resize-none rounded-lg bg-fg/10 px-3 py-2 text-sm outline-none disabled:opacity-50"
          onInput={(event) => type(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
              event.preventDefault();
              send();
            }
          }}
        />
        <button
          type="submit"
          data-chat-send
          disabled={disabled()}
          class="rounded-lg bg-sky-700 px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
        >
          {t('mobile.chat.send')}
        </button>
      </form>
    </div>
  );
}

function MessageRow(props: { message: ChatMessage; nameOf: (userId: string) => string | undefined }) {
  const { t } = useI18n();
  const message = () => props.message;
  const notice = () => (message().kind ? systemLineText(message(), t) : null);
  return (
    <Show
      when={!message().kind}
      fallback={
        <Show when={notice()}>
          {(line) => (
            <div
              data-message-id={message().id}
              data-system-line
              class="py-1 text-center text-xs italic text-fg-faint"
            >
              {line()}
            </div>
          )}
        </Show>
      }
    >
      <div data-message-id={message().id} class="flex gap-2 py-1.5">
        <Avatar name={message().name} src={message().avatar || undefined} size={32} />
        <div class="min-w-0 flex-1">
          <div class="flex items-baseline gap-2 text-sm">
            <span class={cx('truncate font-semibold', message().system && 'text-link')}>
              {message().system ? t('chat.systemName') : message().name}
            </span>
            <span class="text-xs text-fg-muted">{clockTime(message().ts)}</span>
          </div>
          <div
            data-content
            class={cx(
              'whitespace-pre-wrap break-words text-sm',
              message().everyone && 'text-warn',
              message().action && 'italic',
            )}
          >
            <Switch
              fallback={
                <>
                  <Show when={message().action}>* {message().name} </Show>
                  <For each={mentionPieces(message().content, props.nameOf)}>
                    {(piece) =>
                      piece.kind === 'mention' ? (
                        <span data-mention class="rounded bg-purple-500/20 px-1 text-accent">
                          {piece.text}
                        </span>
                      ) : (
                        piece.text
                      )
                    }
                  </For>
                </>
              }
            >
              <Match when={message().deleted}>
                <span class="italic text-fg-muted">{t('chat.removed')}</span>
              </Match>
              <Match when={message().system}>
                <MarkdownText source={message().content} />
              </Match>
            </Switch>
          </div>
          <Show when={!message().deleted && message().gif}>
            {(gif) => (
              <Show when={[gif().previewUrl, gif().url].find(isWebAddress)}>
                {(src) => (
                  <GifMedia
                    src={src()}
                    alt={gif().title}
                    width={gif().width}
                    height={gif().height}
                    loading="lazy"
                    class="mt-1 rounded object-contain"
                    style={{ 'max-width': `${GIF_MAX_PX}px`, 'max-height': `${GIF_MAX_PX}px` }}
                  />
                )}
              </Show>
            )}
          </Show>
        </div>
      </div>
    </Show>
  );
}
