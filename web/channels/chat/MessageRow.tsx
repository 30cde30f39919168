// One row of the message list, in the card layout or the compact one: a system line, the channel's system
// message, or a member's message with its reply preview, content, GIF and hover actions.
import { createEffect, Match, Show, Switch, type JSX } from 'solid-js';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { useI18n } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { MarkdownText } from '../markdown/MarkdownText';
import type { ChatOpeners, ChatUser } from './chatOpeners';
import { FavoriteStar } from '../gifs/FavoriteStar';
import { GifMedia } from './GifMedia';
import { MessageContent } from './MessageContent';
import type { ContentPiece } from './messageContent';
import { clockTime, nameLook, systemLineText } from './messageLook';

export interface RowContext {
  compact(): boolean;
  direct(): boolean;
  ownId(): string;
  pieces(message: ChatMessage): ContentPiece[];
  mentioned(message: ChatMessage): boolean;
  roleColor(message: ChatMessage): string | undefined;
  sender(message: ChatMessage): ChatUser;
  /** The sender's remaining timeout as text, or null. */
  timeoutLeft(userId: string): string | null;
  findMessage(id: string): ChatMessage | undefined;
  highlighted(): string | null;
  canRemove(): boolean;
  openers: ChatOpeners;
  requestInfo(userId: string): void;
  reply(message: ChatMessage): void;
  jumpTo(id: string): void;
  remove(message: ChatMessage, event: MouseEvent): void;
  dismiss(message: ChatMessage): void;
  openMember(userId: string, event: MouseEvent): void;
}

function SystemLine(props: { message: ChatMessage; text: string }) {
  return (
    <div data-message-id={props.message.id} data-system-line class="py-1 text-center text-xs text-fg-muted">
      {props.text} <span class="opacity-60">{clockTime(props.message.ts)}</span>
    </div>
  );
}

function ChannelSystemMessage(props: { message: ChatMessage; ctx: RowContext }) {
  const { t } = useI18n();
  return (
    <div
      data-message-id={props.message.id}
      data-channel-system
      class="my-1 rounded border border-sky-500/30 bg-sky-500/10 px-3 py-2"
    >
      <div class="flex items-center gap-2 text-sm">
        <span class="font-semibold text-link">{t('chat.systemName')}</span>
        <span class="rounded bg-sky-500/30 px-1 text-[10px] uppercase">{t('chat.systemBadge')}</span>
        <span class="text-xs text-fg-muted">{clockTime(props.message.ts)}</span>
      </div>
      <MarkdownText source={props.message.content} />
      <div class="mt-1 flex items-center gap-2 text-xs text-fg-muted">
        <span>{t('chat.systemOnlyYou')}</span>
        <button type="button" class="underline" onClick={() => props.ctx.dismiss(props.message)}>
          {t('chat.systemDismiss')}
        </button>
      </div>
    </div>
  );
}

function ReplyPreview(props: { replyToId: string; ctx: RowContext }) {
  const { t } = useI18n();
  const target = () => props.ctx.findMessage(props.replyToId);
  return (
    <button
      type="button"
      data-reply-preview
      class="mb-0.5 flex max-w-full items-center gap-1 truncate text-left text-xs text-fg-muted hover:text-fg"
      onClick={() => target() && props.ctx.jumpTo(props.replyToId)}
    >
      <Show when={target()} fallback={<span class="italic">{t('chat.replyUnavailable')}</span>}>
        {(replied) => (
          <>
            <span class="font-semibold" style={{ color: props.ctx.roleColor(replied()) ?? 'inherit' }}>
              {props.ctx.sender(replied()).name}
            </span>
            <span class="truncate">
              {replied().deleted ? t('chat.removed') : replied().content || (replied().gif ? 'GIF' : '')}
            </span>
          </>
        )}
      </Show>
    </button>
  );
}

function HoverActions(props: { message: ChatMessage; ctx: RowContext }) {
  const { t } = useI18n();
  const own = () => props.message.userId === props.ctx.ownId();
  const action = 'rounded px-1.5 py-0.5 text-xs hover:bg-fg/10';
  return (
    <div data-hover-actions class="absolute right-2 top-0 hidden gap-1 rounded bg-raised/90 group-hover:flex">
      <button type="button" class={action} onClick={() => props.ctx.reply(props.message)}>
        {t('chat.reply')}
      </button>
      <Show when={!own() && props.ctx.openers.report}>
        {(report) => (
          <button type="button" class={action} onClick={() => report()(props.message)}>
            {t('chat.report')}
          </button>
        )}
      </Show>
      <Show when={props.ctx.canRemove() && props.ctx.openers.remove}>
        <button
          type="button"
          data-remove
          class={action + ' text-danger'}
          title={t('chat.removeHint')}
          onClick={(event) => props.ctx.remove(props.message, event)}
        >
          {t('chat.remove')}
        </button>
      </Show>
    </div>
  );
}

function MemberMessage(props: { message: ChatMessage; ctx: RowContext }) {
  const { t } = useI18n();
  const ctx = props.ctx;
  const sender = () => ctx.sender(props.message);
  const look = () =>
    nameLook({
      roleColor: ctx.roleColor(props.message),
      own: props.message.userId === ctx.ownId(),
      compact: ctx.compact(),
      direct: ctx.direct(),
    });
  const pieces = () => (props.message.deleted ? [] : ctx.pieces(props.message));
  createEffect(() => {
    for (const piece of pieces()) if (piece.kind === 'unknownId') ctx.requestInfo(piece.userId);
  });
  const openCard = (event: MouseEvent) => ctx.openers.profileCard?.(sender(), event);
  const openMenu = (event: MouseEvent) => {
    if (!ctx.openers.userMenu) return;
    event.preventDefault();
    ctx.openers.userMenu(sender(), event);
  };
  const name = (): JSX.Element => {
    const NameText = ctx.openers.NameText;
    return NameText && props.message.nameStyle ? (
      <NameText
        name={sender().name}
        style={props.message.nameStyle}
        colors={look().styleColors}
        color={look().color}
      />
    ) : (
      sender().name
    );
  };
  const nameButton = (prefix = '') => (
    <button
      type="button"
      data-sender
      class="font-semibold hover:underline"
      style={{ color: look().color }}
      onClick={openCard}
      onContextMenu={openMenu}
    >
      {prefix}
      {name()}
    </button>
  );
  const timeout = () => ctx.timeoutLeft(props.message.userId);
  const badge = () => (
    <Show when={timeout()}>
      {(left) => (
        <span data-timeout-badge class="rounded bg-orange-500/20 px-1 text-[10px] text-notice">
          {t('chat.mutedBadge', { time: left() })}
        </span>
      )}
    </Show>
  );
  const body = () => (
    <Show
      when={!props.message.deleted}
      fallback={<span class="italic text-fg-faint">{t('chat.removed')}</span>}
    >
      <span class="whitespace-pre-wrap break-words" classList={{ italic: props.message.action === true }}>
        <MessageContent pieces={pieces()} onMember={ctx.openMember} />
      </span>
      <Show when={props.message.gif}>
        {(gif) => (
          <div class="relative w-fit">
            <GifMedia
              src={gif().url}
              alt={gif().title}
              width={gif().width}
              height={gif().height}
              class="mt-1 rounded"
              style={{ 'max-width': ctx.compact() ? '220px' : '280px', width: '100%' }}
            />
            <FavoriteStar gif={gif()} class="absolute right-1 top-2" />
          </div>
        )}
      </Show>
    </Show>
  );
  const mentioned = () => !props.message.deleted && ctx.mentioned(props.message);
  return (
    <div
      data-message-id={props.message.id}
      data-mentioned={mentioned() ? '' : undefined}
      class="group relative px-3 transition-colors"
      classList={{
        'py-0.5': ctx.compact(),
        'py-1.5': !ctx.compact(),
        'border-l-2 border-amber-400 bg-amber-500/10': mentioned(),
        'bg-purple-500/20': ctx.highlighted() === props.message.id,
        'hover:bg-fg/5': !mentioned(),
      }}
    >
      <Show when={props.message.replyToId}>{(id) => <ReplyPreview replyToId={id()} ctx={ctx} />}</Show>
      <Show
        when={ctx.compact()}
        fallback={
          <div class="flex gap-3">
            <button type="button" class="shrink-0" onClick={openCard} onContextMenu={openMenu}>
              <Avatar name={sender().name} src={sender().avatar} size={40} />
            </button>
            <div class="min-w-0 flex-1">
              <div class="flex items-baseline gap-2">
                {nameButton()}
                {badge()}
                <span class="text-xs text-fg-muted">{clockTime(props.message.ts)}</span>
              </div>
              <div class="text-sm text-fg">{body()}</div>
            </div>
          </div>
        }
      >
        <div class="text-sm text-fg">
          <span class="mr-1 text-xs text-fg-faint">{clockTime(props.message.ts)}</span>
          {badge()} {props.message.action ? nameButton('* ') : nameButton()}
          <Show when={!props.message.action}>:</Show> {body()}
        </div>
      </Show>
      <Show when={!props.message.deleted}>
        <HoverActions message={props.message} ctx={ctx} />
      </Show>
    </div>
  );
}

export function MessageRow(props: { message: ChatMessage; ctx: RowContext }) {
  const { t } = useI18n();
  return (
    <Switch fallback={<MemberMessage message={props.message} ctx={props.ctx} />}>
      <Match when={props.message.kind !== undefined}>
        <Show when={systemLineText(props.message, t)}>
          {(text) => <SystemLine message={props.message} text={text()} />}
        </Show>
      </Match>
      <Match when={props.message.system}>
        <ChannelSystemMessage message={props.message} ctx={props.ctx} />
      </Match>
    </Switch>
  );
}
