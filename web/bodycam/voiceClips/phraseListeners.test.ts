import { describe, expect, it, vi } from 'vitest';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { listenForPhrases, listenForTraining, type TrainingAttempt } from './phraseListeners';
import { useScriptedListening } from './fixtures/speechTestHooks';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

const { microphone } = useScriptedListening();

async function started<T>(listening: Promise<T>): Promise<T> {
  await vi.dynamicImportSettled();
  scriptedSpeech.latest().load(true);
  return listening;
}

describe('listenForPhrases', () => {
  it('listens with the phrases as grammar and reports the longest phrase heard at most once in 5 s', async () => {
    const hits: string[] = [];
    const stop = await started(listenForPhrases(['guarda', 'guarda el clip'], (phrase) => hits.push(phrase)));
    const [recognizer] = scriptedSpeech.latest().recognizers;
    expect(recognizer.grammar).toEqual(['guarda', 'guarda el clip', '[unk]']);

    recognizer.says('[unk]');
    recognizer.says('guarda el clip');
    vi.advanceTimersByTime(4_999);
    recognizer.says('guarda');
    vi.advanceTimersByTime(1);
    recognizer.says('[unk] guarda');
    recognizer.says('guarda');
    expect(hits).toEqual(['guarda el clip', 'guarda']);
    stop();
  });
});

describe('listenForTraining', () => {
  async function training() {
    const attempts: TrainingAttempt[] = [];
    const partials: string[] = [];
    const stop = await started(
      listenForTraining(
        'clip that',
        (attempt) => attempts.push(attempt),
        (text) => partials.push(text),
      ),
    );
    const [free, restricted] = scriptedSpeech.latest().recognizers;
    return { attempts, partials, stop, free, restricted };
  }

  it('hears through a free recogniser and one restricted to the phrase', async () => {
    const { free, restricted, stop } = await training();
    expect([free.grammar, restricted.grammar]).toEqual([undefined, ['clip that', '[unk]']]);
    stop();
  });

  it.each([
    ['heard and caught', 'Clip, that!', 'clip that', { text: 'clip that', caught: true }],
    ['heard only', 'flip hat', '[unk]', { text: 'flip hat', caught: false }],
    ['caught only', '', 'clip that', { text: 'clip that', caught: true }],
  ])(
    'an attempt %s is reported 400 ms after the last news',
    async (_name, freeText, restrictedText, attempt) => {
      const { attempts, free, restricted, stop } = await training();
      free.says(freeText);
      restricted.says(restrictedText);
      vi.advanceTimersByTime(399);
      expect(attempts).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(attempts).toEqual([attempt]);
      stop();
    },
  );

  it('passes partial texts on normalised; only texts, not silence, hold the attempt open', async () => {
    const { attempts, partials, free, stop } = await training();
    free.hears('Clip');
    vi.advanceTimersByTime(300);
    free.says('clip that');
    vi.advanceTimersByTime(300);
    free.hears('Flip');
    vi.advanceTimersByTime(399);
    free.hears('');
    expect(attempts).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(attempts).toEqual([{ text: 'clip that', caught: false }]);
    expect(partials).toEqual(['clip', 'flip', '']);
    // The next attempt starts empty: partial texts alone report nothing.
    free.hears('hmm');
    vi.advanceTimersByTime(400);
    expect(attempts).toHaveLength(1);
    stop();
  });

  it('stopping cancels the attempt under way and releases the microphone', async () => {
    const { attempts, free, stop } = await training();
    free.says('clip that');
    stop();
    vi.advanceTimersByTime(1_000);
    expect(attempts).toEqual([]);
    expect(microphone().openTracks()).toBe(0);
  });
});
