// The strip under the channel list that tells the member what the radio is doing: the transmitting and
// whispering banners and, while in a channel, the connection bar with its popovers. It only reads the
// voice engine, the channel list and the realtime store, except for the disconnect button.
import { createEffect, createSignal, For, Match, onCleanup, onMount, Show, Switch, type JSX } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { PathIcon } from '../../foundation/uiKit/layout';
import { mutedGlyph } from '../../foundation/uiKit/markGlyphs';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useDesign } from '../../preferences/ThemeProvider';
import type { WhisperHistoryEntry } from '../engine/whisperHistory';
import { useChat } from '../realtime/ChatProvider';
import { useVoice } from '../VoiceProvider';
import { ConnectionStats } from './ConnectionStats';
import { categoryAbove, channelNameOf, clockTime, presenceNameOf, userLabel } from './statusTexts';

export const RING_MS = 1200;
const RING_CLASSES = ['ring-2', 'ring-sky-400'];

type Popover = 'activity' | 'whispers' | 'log';

export function VoiceStatusPanel() {
  const voice = useVoice();
  const channels = useChannels();
  const chat = useChat();
  const { t } = useI18n();
  const design = useDesign();
  const [open, setOpen] = createSignal<Popover | null>(null);
  let panel: HTMLDivElement | undefined;

  const flat = () => design() === 'ts3';
  const channelName = (id: string) => channelNameOf(channels.channels(), id);
  const userName = (id: string) =>
    userLabel(presenceNameOf(chat.presenceByChannel, id), t('vs.whispersUnknownUser'));
  const whispering = () => voice.whisperingTo().length > 0 || voice.whisperingToUsers().length > 0;
  const transmittingShown = () =>
    voice.inputMode() === 'ptt' &&
    voice.transmitting() &&
    !voice.listenOnly() &&
    !voice.muted() &&
    !voice.deafened() &&
    !whispering();
  const whisperTargets = () =>
    [
      ...voice.whisperingTo().map((id) => channelName(id) ?? id),
      ...voice.whisperingToUsers().map(userName),
    ].join(', ');

  onMount(() => {
    const closeOutside = (event: PointerEvent) => {
      if (!panel?.contains(event.target as Node)) setOpen(null);
    };
    document.addEventListener('pointerdown', closeOutside);
    onCleanup(() => document.removeEventListener('pointerdown', closeOutside));
  });
  createEffect(() => {
    if (voice.currentChannelId() === null) setOpen(null);
  });

  const rings = new Map<Element, ReturnType<typeof setTimeout>>();
  onCleanup(() => rings.forEach((timer) => clearTimeout(timer)));
  function showChannel(channelId: string) {
    const row =
      document.getElementById('channel-item-' + channelId) ??
      document.querySelector(`[data-channel-id="${CSS.escape(channelId)}"]`);
    if (!row) return;
    row.scrollIntoView({ behavior: 'smooth', block: 'center' });
    row.classList.add(...RING_CLASSES);
    clearTimeout(rings.get(row));
    rings.set(
      row,
      setTimeout(() => {
        rings.delete(row);
        row.classList.remove(...RING_CLASSES);
      }, RING_MS),
    );
  }

  const toggle = (popover: Popover) => setOpen(open() === popover ? null : popover);

  return (
    <div
      ref={panel}
      data-view="voice-status"
      class={cx('relative border-t border-fg/10 text-xs', flat() ? '' : 'rounded-t-md')}
    >
      <Show when={transmittingShown()}>
        <div
          data-banner="transmitting"
          class={cx('bg-green-600 px-3 py-1 font-semibold text-white', !flat() && 'shadow-[0_0_8px_#16a34a]')}
        >
          {t('voice.transmitting')}
        </div>
      </Show>
      <Show when={voice.listenOnly() && voice.currentChannelId()}>
        <div
          data-banner="listen-only"
          class="flex items-center gap-1.5 bg-amber-500/15 px-3 py-1 font-semibold text-warn"
        >
          <PathIcon d={mutedGlyph} class="size-3.5 shrink-0" />
          {t('vs.listenOnly')}
        </div>
      </Show>
      <Show when={whispering()}>
        <div
          data-banner="whispering"
          class={cx('bg-purple-600 px-3 py-1 text-white', !flat() && 'shadow-[0_0_8px_#9333ea]')}
        >
          <span class="font-semibold">{t('vs.whispering')}</span>
          <Show when={!voice.whisperHasListeners()}> ({t('vs.noListeners')})</Show>{' '}
          <span data-whisper-targets>{whisperTargets()}</span>
        </div>
      </Show>
      <Show when={voice.currentChannelId()}>
        {(channelId) => (
          <div data-connection-bar class="flex items-center gap-1.5 px-2 py-1.5">
            <ConnectionStats sample={voice.sampleConnectionStats} />
            <button
              type="button"
              data-show-channel
              class="min-w-0 flex-1 text-left"
              title={t('vs.scrollToChannel')}
              onClick={() => showChannel(channelId())}
              onDblClick={() => showChannel(channelId())}
            >
              <div class="whitespace-nowrap font-semibold text-ok">
                {voice.connecting() ? t('vs.connecting') : t('vs.connected')}
              </div>
              <div data-channel-label class="line-clamp-2 break-words leading-tight">
                {channelName(channelId()) ?? channelId()}
                <Show when={categoryAbove(channels.channels(), channelId())}>
                  {(category) => ' / ' + category()}
                </Show>
              </div>
            </button>
            <BarButton
              label={t('vs.activity')}
              name="activity"
              onClick={() => toggle('activity')}
              glyph="☰"
            />
            <BarButton
              label={t('vs.whispers')}
              name="whispers"
              onClick={() => toggle('whispers')}
              glyph="✉"
            />
            <BarButton label={t('vs.log')} name="log" onClick={() => toggle('log')} glyph="⇄" />
            <BarButton
              label={t('vs.disconnect')}
              name="disconnect"
              onClick={() => void voice.leaveChannel()}
              glyph={<PathIcon d={powerPath} class="inline size-3.5" />}
            />
          </div>
        )}
      </Show>
      <Show when={open()}>
        {(shown) => (
          <div
            data-popover={shown()}
            data-popup
            class={cx(
              'absolute bottom-full left-0 right-0 mb-1 max-h-72 overflow-y-auto border border-fg/10 bg-raised p-2 text-fg shadow-lg',
              !flat() && 'rounded-md',
            )}
          >
            <Switch>
              <Match when={shown() === 'activity'}>
                <Rows
                  title={t('vs.activity')}
                  empty={t('vs.activityEmpty')}
                  each={chat.channelActivity()}
                  row={(entry) => (
                    <Row
                      glyph={entry.kind === 'join' ? '→' : '←'}
                      avatar={entry.avatar}
                      name={entry.name}
                      text={t(entry.kind === 'join' ? 'vs.activityJoined' : 'vs.activityLeft')}
                      ts={entry.ts}
                    />
                  )}
                />
              </Match>
              <Match when={shown() === 'whispers'}>
                <Rows
                  title={t('vs.whispers')}
                  empty={t('vs.whispersEmpty')}
                  each={voice.whisperHistory()}
                  row={(entry) => <WhisperRow entry={entry} channelName={channelName} userName={userName} />}
                />
              </Match>
              <Match when={shown() === 'log'}>
                <Rows
                  title={t('vs.log')}
                  empty={t('vs.logEmpty')}
                  each={voice.voiceLog()}
                  row={(entry) => (
                    <Row
                      glyph={entry.kind === 'kick' ? '✕' : '⇄'}
                      avatar={entry.byAvatar ?? undefined}
                      name={entry.byName}
                      text={
                        entry.kind === 'kick'
                          ? entry.from
                            ? t('vs.logKicked', { from: entry.from })
                            : t('vs.logKickedNoChannel')
                          : entry.from
                            ? t('vs.logMoved', { from: entry.from, to: entry.to ?? '' })
                            : t('vs.logMovedTo', { to: entry.to ?? '' })
                      }
                      ts={entry.ts}
                    />
                  )}
                />
              </Match>
            </Switch>
          </div>
        )}
      </Show>
    </div>
  );
}

// A power symbol drawn as a path: the fonts may have no glyph for it.
const powerPath = 'M12 3v8M6.3 6.3a8 8 0 1 0 11.4 0';

function BarButton(props: { label: string; name: string; glyph: JSX.Element; onClick: () => void }) {
  return (
    <button
      type="button"
      data-bar-button={props.name}
      title={props.label}
      aria-label={props.label}
      class="rounded px-1 text-sm opacity-80 hover:opacity-100"
      onClick={() => props.onClick()}
    >
      {props.glyph}
    </button>
  );
}

function Rows<T>(props: { title: string; empty: string; each: T[]; row: (item: T) => JSX.Element }) {
  return (
    <>
      <div class="mb-1 font-semibold">{props.title}</div>
      <Show when={props.each.length > 0} fallback={<div class="text-fg-muted">{props.empty}</div>}>
        <For each={props.each}>{(item) => props.row(item)}</For>
      </Show>
    </>
  );
}

function Row(props: { glyph: string; avatar?: string; name?: string; text: string; ts: number }) {
  return (
    <div data-popover-row class="flex items-center gap-1.5 py-0.5">
      <span>{props.glyph}</span>
      <Show when={props.name !== undefined}>
        <Avatar name={props.name!} src={props.avatar || undefined} size={16} />
        <span class="font-semibold">{props.name}</span>
      </Show>
      <span class="min-w-0 flex-1 truncate">{props.text}</span>
      <span class="text-fg-muted">{clockTime(props.ts)}</span>
    </div>
  );
}

function WhisperRow(props: {
  entry: WhisperHistoryEntry;
  channelName: (id: string) => string | null;
  userName: (id: string) => string;
}) {
  const { t } = useI18n();
  const shownChannel = (id: string | null | undefined) =>
    (id && props.channelName(id)) || t('vs.whispersHiddenChannel');
  const incomingText = () => {
    const entry = props.entry;
    const label = entry.reply
      ? 'vs.whispersRepliedYou'
      : entry.direct
        ? 'vs.whispersDirectFrom'
        : 'vs.whispersFrom';
    return t(label) + ' ' + shownChannel(entry.fromChannelId);
  };
  const outgoingText = () => {
    const entry = props.entry;
    const targets = [...entry.channelIds.map(shownChannel), ...(entry.userIds ?? []).map(props.userName)];
    return t(entry.reply ? 'vs.whispersRepliedTo' : 'vs.whispersSentTo') + ' ' + targets.join(', ');
  };
  return props.entry.dir === 'in' ? (
    <Row
      glyph="←"
      avatar={props.entry.avatar}
      name={props.entry.name ?? props.entry.userId}
      text={incomingText()}
      ts={props.entry.ts}
    />
  ) : (
    <Row glyph="→" text={outgoingText()} ts={props.entry.ts} />
  );
}
