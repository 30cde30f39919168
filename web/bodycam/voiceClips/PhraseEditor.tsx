// The member's voice-clip phrases as rows to edit: each phrase's text, its own clip length and its training,
// with the training dialog opening under the row it trains. Nothing can be changed while a training runs.
import { createSignal, Index, Show } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import { IconButton, SecondaryButton } from '../../foundation/uiKit';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { clipSeconds } from '../recordingSettingsStore';
import { normalizePhrase } from './phraseMatching';
import {
  addPhrase,
  MAX_PHRASES,
  MAX_TEXT_LENGTH,
  phrases,
  removePhrase,
  setPhraseSeconds,
  setPhraseText,
  trainPhrase,
  type VoiceClipPhrase,
} from './phraseStore';
import { TrainingDialog } from './TrainingDialog';
import { voiceClipTraining } from './voiceClipState';

const SECONDS_CHOICES = [10, 15, 20, 30, 45, 60, 90, 120];

/** The clip-length choices of a phrase: the fixed ones and its own length, in ascending order. */
export const secondsChoicesFor = (own: number | undefined) =>
  own === undefined || SECONDS_CHOICES.includes(own)
    ? SECONDS_CHOICES
    : [...SECONDS_CHOICES, own].sort((a, b) => a - b);

export function PhraseEditor() {
  const { t } = useI18n();
  const [trainingRow, setTrainingRow] = createSignal<number | null>(null);
  const locked = voiceClipTraining;

  function trained(index: number, phrase: VoiceClipPhrase, heard: string[]) {
    trainPhrase(index, heard);
    setTrainingRow(null);
    pushToast({
      kind: 'success',
      key: 'settings.bodycam.voiceClipTrainDone',
      params: { phrase: normalizePhrase(phrase.text) },
    });
  }

  return (
    <div class="space-y-3" data-view="voice-clip-phrases">
      <Index each={phrases()}>
        {(phrase, index) => (
          <div data-view="voice-clip-phrase">
            <div class="flex items-center gap-2">
              <input
                type="text"
                value={phrase().text}
                maxLength={MAX_TEXT_LENGTH}
                placeholder={t(
                  index === 0
                    ? 'settings.bodycam.voiceClipPhrasePh'
                    : 'settings.bodycam.voiceClipPhrasePhMore',
                )}
                disabled={locked()}
                onKeyDown={(event) => event.key === 'Enter' && event.currentTarget.blur()}
                onChange={(event) => setPhraseText(index, event.currentTarget.value)}
                class={cx(fieldClass, 'min-w-0 flex-1')}
              />
              <select
                title={t('settings.bodycam.voiceClipSecondsTitle')}
                aria-label={t('settings.bodycam.voiceClipSecondsTitle')}
                value={phrase().seconds?.toString() ?? ''}
                disabled={locked()}
                onChange={(event) => {
                  const value = event.currentTarget.value;
                  setPhraseSeconds(index, value === '' ? undefined : Number(value));
                }}
                class={cx(fieldClass, '!w-auto shrink-0')}
              >
                <option value="">
                  {t('settings.bodycam.voiceClipSecondsDefault', { seconds: clipSeconds() })}
                </option>
                {secondsChoicesFor(phrase().seconds).map((seconds) => (
                  <option value={String(seconds)}>{seconds} s</option>
                ))}
              </select>
              <SecondaryButton
                disabled={locked() || normalizePhrase(phrase().text) === ''}
                onClick={() => setTrainingRow(index)}
              >
                {t(
                  phrase().trained ? 'settings.bodycam.voiceClipRetrain' : 'settings.bodycam.voiceClipTrain',
                )}
              </SecondaryButton>
              <Show when={phrases().length > 1 || phrase().text !== ''}>
                <IconButton
                  title={t('settings.bodycam.voiceClipRemove')}
                  danger
                  disabled={locked()}
                  onClick={() => removePhrase(index)}
                >
                  <svg
                    viewBox="0 0 24 24"
                    fill="none"
                    stroke="currentColor"
                    stroke-width="2"
                    class="size-4"
                    aria-hidden="true"
                  >
                    <path d="M6 6l12 12M18 6L6 18" />
                  </svg>
                </IconButton>
              </Show>
            </div>
            <Show when={phrase().trained && phrase().text !== ''}>
              <p class="mt-1 text-xs text-ok">
                {phrase().heard.length > 0
                  ? t('settings.bodycam.voiceClipTrainedHeard', { heard: phrase().heard.join(' · ') })
                  : t('settings.bodycam.voiceClipTrained')}
              </p>
            </Show>
            <Show when={trainingRow() === index}>
              <TrainingDialog
                phrase={phrase().text}
                onCancel={() => setTrainingRow(null)}
                onDone={(heard) => trained(index, phrase(), heard)}
              />
            </Show>
          </div>
        )}
      </Index>
      <Show when={phrases().length < MAX_PHRASES}>
        <SecondaryButton disabled={locked()} onClick={addPhrase}>
          {t('settings.bodycam.voiceClipAdd')}
        </SecondaryButton>
      </Show>
    </div>
  );
}
