// The composer under the message list: one line of at most 2000 characters with its counter, the disabled
// states, the reply bar, mention completion, the send rate limit, the GIF button, and the places of the GIF
// picker and the command panel.
import { createEffect, createSignal, For, on, onCleanup, Show, type Component } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { getChatDraft, setChatDraft } from '../../foundation/auth/authSession';
import type { Gif } from '../../foundation/api/gifs';
import { useI18n } from '../../i18n/I18nProvider';
import { formatDuration } from './duration';
import {
  completions,
  mentionQuery,
  pickCompletion,
  type Completion,
  type CompletionSources,
} from './mentionCompletion';
import type { SendLimiter } from './sendLimiter';

export const MESSAGE_LIMIT = 2000;
const COUNTER_FROM = 1800;
const COUNTDOWN_EVERY_MS = 100;

/** What a command run is given: the room, the shared send limiter and the reply target. */
export interface CommandContext {
  room: string;
  limiter: SendLimiter;
  replyToId?: string;
}

/** Replaces the composer's text, with the caret at its end. */
export type ApplyText = (text: string) => void;

/** The slash commands, plugged in by their own part of the program. */
export interface ChatCommands {
  Panel: Component<{ text: string; apply: ApplyText }>;
  /** Takes the arrow keys, Tab and Enter first while the text starts with "/"; true when it used the key. */
  keyDown?: (event: KeyboardEvent, text: string, apply: ApplyText) => boolean;
  /** Runs the command; true when it succeeded. */
  run: (text: string, context: CommandContext) => Promise<boolean>;
}

export interface GifPickerProps {
  compact: boolean;
  onPick: (gif: Gif) => void;
  onClose: () => void;
}

export interface ComposerProps {
  room: string;
  label: string;
  compact: boolean;
  connected: boolean;
  /** The direct peer's name while they are offline. */
  offlinePeer: string | null;
  timeout: { until: number; reason: string | null } | null;
  now: number;
  reply: { id: string; name: string; content: string } | null;
  onClearReply: () => void;
  limiter: SendLimiter;
  send: (text: string, replyToId?: string) => void;
  sendGif: (text: string, gif: Gif, replyToId?: string) => void;
  completionSources: () => CompletionSources;
  showGifButton: boolean;
  GifPicker?: Component<GifPickerProps>;
  commands?: ChatCommands;
}

export function Composer(props: ComposerProps) {
  const { t } = useI18n();
  let input: HTMLInputElement | undefined;
  const [text, setText] = createSignal(getChatDraft(props.room));
  const [caret, setCaret] = createSignal(0);
  const [completionClosed, setCompletionClosed] = createSignal(false);
  const [active, setActive] = createSignal(0);
  const [gifOpen, setGifOpen] = createSignal(false);
  const [wait, setWait] = createSignal(0);
  let countdown: ReturnType<typeof setInterval> | undefined;
  onCleanup(() => clearInterval(countdown));

  createEffect(
    on(
      () => props.room,
      (room) => {
        setText(getChatDraft(room));
        setCompletionClosed(false);
        setGifOpen(false);
      },
      { defer: true },
    ),
  );

  const disabled = () => !props.connected || props.offlinePeer !== null || props.timeout !== null;
  const placeholder = () => {
    if (props.timeout) return t('chat.timedOutPh');
    if (props.offlinePeer !== null) return t('chat.dmPeerOfflinePh', { name: props.offlinePeer });
    return t('chat.messagePlaceholder', { label: props.label });
  };
  const command = () => text().startsWith('/');

  const query = () => (command() || completionClosed() ? null : mentionQuery(text(), caret()));
  const entries = (): Completion[] => {
    const open = query();
    return open ? completions(open.query, props.completionSources()) : [];
  };
  createEffect(
    on(
      () => query()?.query,
      () => setActive(0),
    ),
  );

  function update(value: string, at = value.length) {
    const cut = value.slice(0, MESSAGE_LIMIT);
    if (input && input.value !== cut) input.value = cut;
    setText(cut);
    setCaret(Math.min(at, cut.length));
    setChatDraft(props.room, cut);
  }

  function applyText(value: string) {
    update(value);
    queueMicrotask(() => {
      input?.focus();
      input?.setSelectionRange(value.length, value.length);
    });
  }

  function clear() {
    update('');
    setCompletionClosed(false);
    props.onClearReply();
  }

  /** Takes one send from the limiter, or starts the countdown of the refusal. */
  function allowSend(): boolean {
    if (props.limiter.take()) return true;
    setWait(props.limiter.waitMs());
    clearInterval(countdown);
    countdown = setInterval(() => {
      const left = props.limiter.waitMs();
      setWait(left);
      if (left <= 0) clearInterval(countdown);
    }, COUNTDOWN_EVERY_MS);
    return false;
  }

  async function submit() {
    const value = text();
    if (command() && props.commands) {
      const done = await props.commands.run(value, {
        room: props.room,
        limiter: props.limiter,
        replyToId: props.reply?.id,
      });
      if (done) clear();
      return;
    }
    if (!value.trim() || !allowSend()) return;
    props.send(value.slice(0, MESSAGE_LIMIT), props.reply?.id);
    clear();
  }

  function pick(entry: Completion) {
    const open = query();
    if (!open) return;
    const next = pickCompletion(text(), caret(), open.start, entry.name);
    update(next.text, next.caret);
    queueMicrotask(() => input?.setSelectionRange(next.caret, next.caret));
  }

  function pickGif(gif: Gif) {
    setGifOpen(false);
    if (!allowSend()) return;
    props.sendGif(text().trim(), gif, props.reply?.id);
    clear();
  }

  function onKeyDown(event: KeyboardEvent) {
    if (command() && props.commands?.keyDown?.(event, text(), applyText)) {
      event.preventDefault();
      return;
    }
    const listed = entries();
    if (listed.length > 0) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setActive((index) => (index + step + listed.length) % listed.length);
        return;
      }
      if (event.key === 'Enter' || event.key === 'Tab') {
        event.preventDefault();
        pick(listed[Math.min(active(), listed.length - 1)]);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setCompletionClosed(true);
        return;
      }
    }
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      void submit();
    } else if (event.key === 'Escape' && props.reply) {
      event.preventDefault();
      props.onClearReply();
    }
  }

  const readCaret = () => setCaret(input?.selectionStart ?? text().length);
  const limited = () => wait() > 0;
  const GifPicker = () => props.GifPicker;
  const Panel = () => props.commands?.Panel;

  return (
    <div data-composer class="relative shrink-0 px-3 pb-3">
      <Show when={props.timeout}>
        {(timeout) => (
          <div
            data-timed-out
            class="mb-2 rounded border border-orange-500/40 bg-orange-500/10 px-3 py-2 text-sm"
          >
            <div class="font-semibold">{t('chat.timedOut')}</div>
            <div>
              {t('chat.timedOutLeft', { time: formatDuration((timeout().until - props.now) / 1000) })}
            </div>
            <Show when={timeout().reason}>
              {(reason) => <div>{t('chat.timedOutReason', { reason: reason() })}</div>}
            </Show>
          </div>
        )}
      </Show>
      <Show when={command() && Panel()}>
        {(CommandPanel) => <Dynamic component={CommandPanel()} text={text()} apply={applyText} />}
      </Show>
      <Show when={entries().length > 0}>
        <ul
          data-completions
          role="listbox"
          class="absolute bottom-full left-3 right-3 mb-1 rounded bg-raised py-1 shadow-lg"
        >
          <For each={entries()}>
            {(entry, index) => (
              <li
                role="option"
                aria-selected={index() === active()}
                class="cursor-pointer px-3 py-1 text-sm"
                classList={{ 'bg-fg/10': index() === active() }}
                onMouseDown={(event) => {
                  event.preventDefault();
                  pick(entry);
                }}
              >
                <div style={{ color: entry.color }}>@{entry.name}</div>
                <Show when={entry.detail}>
                  <div class="text-xs text-fg-muted">{entry.detail}</div>
                </Show>
              </li>
            )}
          </For>
        </ul>
      </Show>
      <Show when={gifOpen() && GifPicker()}>
        {(Picker) => (
          <Dynamic
            component={Picker()}
            compact={props.compact}
            onPick={pickGif}
            onClose={() => setGifOpen(false)}
          />
        )}
      </Show>
      <Show when={props.reply}>
        {(reply) => (
          <div data-replying class="mb-1 flex items-center gap-2 truncate text-xs text-fg-muted">
            <span>{t('chat.replyingTo')}</span>
            <span class="font-semibold text-fg">{reply().name}</span>
            <span class="truncate">{reply().content}</span>
          </div>
        )}
      </Show>
      <div class="flex items-center gap-2">
        <input
          ref={input}
          data-composer-input
          type="text"
          maxLength={MESSAGE_LIMIT}
          value={text()}
          disabled={disabled()}
          placeholder={placeholder()}
          class="min-w-0 flex-1 rounded border bg-surface/60 text-fg placeholder:text-fg-faint px-3 py-2 text-sm outline-none"
          classList={{ 'border-red-500': limited(), 'border-fg/10': !limited() }}
          onInput={(event) => {
            update(event.currentTarget.value, event.currentTarget.selectionStart ?? undefined);
            setCompletionClosed(false);
          }}
          onKeyDown={onKeyDown}
          onKeyUp={readCaret}
          onClick={readCaret}
        />
        <Show when={props.showGifButton}>
          <button
            type="button"
            data-gif-button
            class="rounded px-2 py-1 text-xs font-bold hover:bg-fg/10 disabled:opacity-40"
            title={t('gif.open')}
            disabled={!props.connected || props.offlinePeer !== null}
            onClick={() => setGifOpen((open) => !open)}
          >
            GIF
          </button>
        </Show>
      </div>
      <div class="flex justify-between text-xs">
        <Show when={limited()}>
          <span data-rate-limited class="text-danger">
            {t('chat.rateLimited', { seconds: (wait() / 1000).toFixed(1) })}
          </span>
        </Show>
        <Show when={text().length >= COUNTER_FROM}>
          <span data-counter class="ml-auto" classList={{ 'text-danger': text().length >= MESSAGE_LIMIT }}>
            {text().length}/{MESSAGE_LIMIT}
          </span>
        </Show>
      </div>
    </div>
  );
}
