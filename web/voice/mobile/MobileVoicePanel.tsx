// The voice panel the mobile layout always shows: where the member is, mute, deafen and leave, the pinned
// whispers as hold-to-whisper buttons, the input mode and, in push-to-talk, the press-and-hold transmit button.
import { For, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { useKeybinds } from '../keybinds/KeybindsProvider';
import { whisperShortcutUsable } from '../keybinds/shortcuts';
import { useChat } from '../realtime/ChatProvider';
import { useVoice } from '../VoiceProvider';
import { cx } from '../../foundation/uiKit/styles';
import { holdToWhisper } from '../../foundation/mobile/holdToWhisper';
import { lastWhisperFrom } from './lastWhisperFrom';
import { REPLY_FAVORITE, useMobilePreferences } from '../../foundation/mobile/mobilePreferences';

const roundButton = 'flex-1 rounded-lg px-2 py-2 text-xs font-semibold transition-colors';
const idleButton = 'bg-fg/10 text-fg active:bg-fg/20';
const redButton = 'bg-red-600 text-white';

export function MobileVoicePanel() {
  const { t } = useI18n();
  const voice = useVoice();
  const chat = useChat();
  const channels = useChannels();
  const keybinds = useKeybinds();
  const preferences = useMobilePreferences();
  const whispers = holdToWhisper(voice.stopWhisper);
  const talk = holdToWhisper(() => voice.setTransmitting(false));
  const replyName = lastWhisperFrom(voice.whisperHistory);

  const inChannel = () => voice.currentChannelId() !== null;
  const whispering = () => voice.whisperingTo().length > 0 || voice.whisperingToUsers().length > 0;
  const channelName = () => {
    const id = voice.currentChannelId();
    const channel = channels.channels().find((item) => item.type === 'channel' && item.id === id);
    return (channel?.type === 'channel' && channel.name) || t('chat.channelFallback');
  };
  const presentCount = () => {
    const id = voice.currentChannelId();
    return id === null ? 0 : (chat.presenceByChannel[id] ?? []).filter((member) => !member.isWhisper).length;
  };
  const favorites = () =>
    keybinds.whispers.filter(
      (whisper) => preferences.isFavoriteWhisper(whisper.id) && whisperShortcutUsable(whisper),
    );
  const replyPinned = () => preferences.isFavoriteWhisper(REPLY_FAVORITE);

  const favoriteClass = (id: string) =>
    cx(
      'min-w-24 shrink-0 select-none rounded-lg px-3 py-2 text-left text-xs font-semibold touch-none',
      whispers.held() === id ? 'bg-violet-600 text-white' : 'bg-violet-500/20 text-whisper',
    );

  return (
    <section
      data-view="mobile-voice-panel"
      class="dark-surface flex flex-col gap-2 border-fg/10 bg-neutral-950 p-2 text-fg portrait:border-t landscape:h-full landscape:overflow-y-auto landscape:border-l"
    >
      <Show
        when={inChannel()}
        fallback={
          <p data-voice-state="out" class="text-sm text-fg-faint">
            {t(voice.connecting() ? 'mobile.voice.connecting' : 'mobile.voice.notInChannel')}
          </p>
        }
      >
        <div data-voice-state="in" class="min-w-0">
          <p class={cx('text-xs font-semibold', whispering() ? 'text-accent' : 'text-ok')}>
            {t(whispering() ? 'mobile.voice.whispering' : 'mobile.voice.connected')}
          </p>
          <p class="truncate text-sm font-semibold">{channelName()}</p>
          <p class="text-xs text-fg-faint">{t('mobile.voice.inChannel', { count: presentCount() })}</p>
        </div>
        <div class="flex gap-2 landscape:flex-col">
          <button
            type="button"
            class={cx(roundButton, voice.muted() ? redButton : idleButton)}
            onClick={() => voice.toggleMute()}
          >
            {t(voice.muted() ? 'mobile.voice.unmute' : 'mobile.voice.mute')}
          </button>
          <button
            type="button"
            class={cx(roundButton, voice.deafened() ? redButton : idleButton)}
            onClick={() => voice.toggleDeafen()}
          >
            {t(voice.deafened() ? 'mobile.voice.undeafen' : 'mobile.voice.deafen')}
          </button>
          <button type="button" class={cx(roundButton, idleButton)} onClick={() => void voice.leaveChannel()}>
            {t('mobile.voice.leave')}
          </button>
        </div>
      </Show>
      <Show when={replyPinned() || favorites().length > 0}>
        <div data-view="mobile-favorite-whispers" class="flex gap-2 overflow-x-auto landscape:flex-col">
          <Show when={replyPinned()}>
            <button
              type="button"
              data-favorite-whisper={REPLY_FAVORITE}
              class={favoriteClass(REPLY_FAVORITE)}
              {...whispers.bind(REPLY_FAVORITE, () => void voice.startWhisperReply())}
            >
              <span class="block">{t('mobile.whispers.reply')}</span>
              <Show when={replyName()}>
                {(name) => <span class="block truncate font-normal opacity-80">{name()}</span>}
              </Show>
            </button>
          </Show>
          <For each={favorites()}>
            {(whisper) => (
              <button
                type="button"
                data-favorite-whisper={whisper.id}
                class={favoriteClass(whisper.id)}
                {...whispers.bind(whisper.id, () =>
                  voice.startWhisper(whisper.channelIds, whisper.userId ? [whisper.userId] : [], {
                    private: !!whisper.private,
                  }),
                )}
              >
                {whisper.name}
              </button>
            )}
          </For>
        </div>
      </Show>
      <button
        type="button"
        class={cx(roundButton, idleButton, 'flex-none')}
        onClick={() => voice.setInputMode(voice.inputMode() === 'ptt' ? 'vad' : 'ptt')}
      >
        {t(voice.inputMode() === 'ptt' ? 'mobile.voice.modePtt' : 'mobile.voice.modeOpen')}
      </button>
      <Show
        when={voice.inputMode() === 'ptt'}
        fallback={
          <p class={cx('text-center text-xs', voice.muted() ? 'text-danger' : 'text-ok')}>
            {t(voice.muted() ? 'mobile.voice.openMicMuted' : 'mobile.voice.openMicLive')}
          </p>
        }
      >
        <button
          type="button"
          data-view="mobile-transmit"
          class={cx(
            'min-h-16 select-none rounded-xl text-base font-bold touch-none',
            voice.transmitting() ? 'bg-green-700 text-white' : 'bg-sky-700 text-white',
          )}
          {...talk.bind('talk', () => voice.setTransmitting(true))}
        >
          {t(voice.transmitting() ? 'mobile.voice.talking' : 'mobile.voice.holdToTalk')}
        </button>
      </Show>
    </section>
  );
}
