// Training one phrase: the member says it three times; each attempt the recogniser heard well enough is
// kept, so that the trigger also listens for the way this member's voice comes out of the recogniser.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { listenForTraining, type TrainingAttempt } from './phraseListeners';
import { normalizePhrase, phraseSimilarity } from './phraseMatching';
import { failureOf, failureTextKey, type VoiceClipFailure } from './voiceClipFailure';
import { setVoiceClipTraining } from './voiceClipState';

const REPETITIONS = 3;
const MISSES_BEFORE_HINT = 3;
const ACCEPTED_SIMILARITY = 0.8;
const MODEL_MB = 40;

interface Verdict {
  kind: 'exact' | 'close' | 'miss';
  text: string;
}

export function TrainingDialog(props: {
  phrase: string;
  onCancel: () => void;
  onDone: (heard: string[]) => void;
}) {
  const { t } = useI18n();
  const phrase = normalizePhrase(props.phrase);
  const [status, setStatus] = createSignal<'loading' | 'listening' | 'error'>('loading');
  const [failure, setFailure] = createSignal<VoiceClipFailure>('microphone');
  const [accepted, setAccepted] = createSignal<string[]>([]);
  const [misses, setMisses] = createSignal(0);
  const [verdict, setVerdict] = createSignal<Verdict | null>(null);
  const [partial, setPartial] = createSignal('');
  let stop: (() => void) | null = null;
  let closed = false;
  const stopListening = () => {
    stop?.();
    stop = null;
  };

  function judge(attempt: TrainingAttempt) {
    const matches = phraseSimilarity(phrase, attempt.text) >= ACCEPTED_SIMILARITY;
    if (!matches && !attempt.caught) {
      setMisses((count) => count + 1);
      setVerdict({ kind: 'miss', text: attempt.text });
      return;
    }
    // Caught by the restricted recogniser alone, the phrase itself is what the trigger should listen for.
    const text = matches ? attempt.text : phrase;
    setMisses(0);
    setVerdict({ kind: text === phrase ? 'exact' : 'close', text });
    const kept = [...accepted(), text];
    setAccepted(kept);
    if (kept.length < REPETITIONS) return;
    stopListening();
    props.onDone(kept);
  }

  setVoiceClipTraining(true);
  onCleanup(() => {
    closed = true;
    setVoiceClipTraining(false);
    stopListening();
  });
  listenForTraining(phrase, judge, setPartial).then(
    (stopTraining) => {
      if (closed) return stopTraining();
      stop = stopTraining;
      setStatus('listening');
    },
    (error) => {
      if (closed) return;
      console.error("voice clip: couldn't start training", error);
      setFailure(failureOf(error));
      setStatus('error');
    },
  );

  return (
    <section
      role="dialog"
      aria-label={t('settings.bodycam.voiceClipTrainTitle')}
      class="mt-2 rounded-lg border border-sky-500/40 bg-sky-500/5 p-3"
    >
      <div class="flex items-center justify-between gap-2">
        <h4 class="text-sm font-semibold">{t('settings.bodycam.voiceClipTrainTitle')}</h4>
        <SecondaryButton onClick={props.onCancel}>{t('common.cancel')}</SecondaryButton>
      </div>
      <p class="mt-2 text-sm">
        {t('settings.bodycam.voiceClipTrainSay', {
          n: Math.min(accepted().length + 1, REPETITIONS),
          total: REPETITIONS,
        })}{' '}
        <strong>{props.phrase}</strong>
      </p>
      <div
        class="mt-2 flex gap-1"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={REPETITIONS}
        aria-valuenow={accepted().length}
      >
        <For each={Array.from({ length: REPETITIONS }, (_, index) => index)}>
          {(index) => (
            <span
              class="h-1.5 flex-1 rounded-full"
              classList={{
                'bg-emerald-500': index < accepted().length,
                'bg-fg/10': index >= accepted().length,
              }}
            />
          )}
        </For>
      </div>
      <div class="mt-2 space-y-1 text-xs">
        <Show when={status() === 'loading'}>
          <p>{t('settings.bodycam.voiceClipLoading', { mb: MODEL_MB })}</p>
        </Show>
        <Show when={status() === 'error'}>
          <p class="text-danger">{t(failureTextKey(failure()))}</p>
        </Show>
        <Show when={status() === 'listening'}>
          <Show when={verdict()}>
            {(last) => (
              <p
                classList={{
                  'text-ok': last().kind !== 'miss',
                  'text-warn': last().kind === 'miss',
                }}
              >
                {last().kind === 'exact'
                  ? t('settings.bodycam.voiceClipTrainExact')
                  : last().kind === 'close'
                    ? t('settings.bodycam.voiceClipTrainClose', { text: last().text })
                    : t('settings.bodycam.voiceClipTrainMiss', { text: last().text })}
              </p>
            )}
          </Show>
          <p class="text-fg-muted">
            {partial()
              ? t('settings.bodycam.voiceClipTrainHearing', { text: partial() })
              : t('settings.bodycam.voiceClipTrainListening')}
          </p>
          <Show when={misses() >= MISSES_BEFORE_HINT}>
            <p class="text-warn">{t('settings.bodycam.voiceClipTrainStuck')}</p>
          </Show>
        </Show>
      </div>
    </section>
  );
}
