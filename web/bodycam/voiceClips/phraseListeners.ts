// The two ways clips by voice listen: the trigger, which waits for any of the member's phrases, and the
// training, which hears one phrase said again and again and tells each attempt apart.
import { listenOnMicrophone } from './microphoneRecognition';
import { findPhrase, normalizePhrase } from './phraseMatching';

const HIT_SPACING_MS = 5_000;
const ATTEMPT_QUIET_MS = 400;

/** Reports each phrase heard, at most once every 5 s; answers the stop. */
export function listenForPhrases(phrases: readonly string[], onHit: (phrase: string) => void) {
  let lastHit: number | null = null;
  return listenOnMicrophone([
    {
      grammar: phrases,
      onFinal(text) {
        const phrase = findPhrase(text, phrases);
        if (phrase === null) return;
        const now = Date.now();
        if (lastHit !== null && now - lastHit < HIT_SPACING_MS) return;
        lastHit = now;
        onHit(phrase);
      },
    },
  ]);
}

export interface TrainingAttempt {
  /** What the free recogniser heard, normalised, or the phrase when it heard nothing. */
  text: string;
  /** Whether the recogniser restricted to the phrase heard it. */
  caught: boolean;
}

/**
 * Hears `phrase` (normalised) through two recognisers at once: a free one for what was really said, and one
 * restricted to the phrase that tells whether it was said. An attempt ends after 400 ms without news.
 */
export async function listenForTraining(
  phrase: string,
  onAttempt: (attempt: TrainingAttempt) => void,
  onPartial: (text: string) => void,
) {
  let text: string | null = null;
  let caught = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const restartQuiet = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (caught || text !== null) onAttempt({ text: text ?? phrase, caught });
      text = null;
      caught = false;
    }, ATTEMPT_QUIET_MS);
  };
  const stop = await listenOnMicrophone([
    {
      onFinal(final) {
        const heard = normalizePhrase(final);
        if (heard === '') return;
        text = heard;
        restartQuiet();
      },
      // Silence answers empty partial results all the time: they show as listening but are no news.
      onPartial(partial) {
        const heard = normalizePhrase(partial);
        onPartial(heard);
        if (heard !== '') restartQuiet();
      },
    },
    {
      grammar: [phrase],
      onFinal(final) {
        if (findPhrase(final, [phrase]) === null) return;
        caught = true;
        restartQuiet();
      },
    },
  ]);
  return () => {
    clearTimeout(timer);
    stop();
  };
}
