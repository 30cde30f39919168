// What the speech trigger is doing, under the phrase editor: green with a pulsing dot while it listens, red
// when it could not start, saying whether the speech model or the microphone failed.
import { Match, Show, Switch } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { normalizePhrase } from './voiceClips/phraseMatching';
import { phrases } from './voiceClips/phraseStore';
import { failureTextKey } from './voiceClips/voiceClipFailure';
import { voiceClipFailure, voiceClipStatus } from './voiceClips/voiceClipState';

/** The size of the speech model the first load downloads, as the loading text tells it. */
const MODEL_MB = 40;

export function VoiceClipStatusLine() {
  const { t } = useI18n();
  const texts = () =>
    phrases()
      .map((phrase) => normalizePhrase(phrase.text))
      .filter((text) => text !== '');
  return (
    <p data-view="voice-clip-status" class="flex items-center gap-1.5 text-xs">
      <Switch fallback={<span class="text-fg-muted">{t('settings.bodycam.voiceClipIdle')}</span>}>
        <Match when={texts().length === 0}>
          <span class="text-fg-muted">{t('settings.bodycam.voiceClipNoPhrase')}</span>
        </Match>
        <Match when={voiceClipStatus() === 'loading'}>
          <span class="text-fg-muted">{t('settings.bodycam.voiceClipLoading', { mb: MODEL_MB })}</span>
        </Match>
        <Match when={voiceClipStatus() === 'listening'}>
          <span class="size-2 shrink-0 animate-pulse rounded-full bg-green-500" aria-hidden="true" />
          <span class="text-ok">
            <Show
              when={texts().length > 1}
              fallback={t('settings.bodycam.voiceClipListening', { phrase: texts()[0] })}
            >
              {t('settings.bodycam.voiceClipListeningMany', { n: texts().length })}
            </Show>
          </span>
        </Match>
        <Match when={voiceClipStatus() === 'error'}>
          <span class="text-danger">{t(failureTextKey(voiceClipFailure()))}</span>
        </Match>
      </Switch>
    </p>
  );
}
