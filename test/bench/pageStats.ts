// Summaries of the timings the benchmark pages take, the wait for the next painted frame, and the timing of
// keystrokes in a search field.
const percentile = (samples: number[], share: number) => {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
};

export const summary = (samples: number[]) => ({
  p50: percentile(samples, 0.5),
  p95: percentile(samples, 0.95),
  p99: percentile(samples, 0.99),
  count: samples.length,
});

/** Resolves once the next frame is drawn: a task queued from the animation frame runs after its paint. */
export const afterPaint = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

export interface KeystrokeSamples {
  script: number[];
  work: number[];
  painted: number[];
}

/**
 * Types each text into `input` as one keystroke, timed from its input event: to the end of the script it runs;
 * to the end of the work it causes (the update and then the style and layout that reading a size forces), which
 * is what has to fit in a frame; and to the first moment after the next paint (a task queued from the animation
 * frame runs once that frame is drawn), which also holds the wait for that frame.
 */
export async function timeKeystrokes(input: HTMLInputElement, texts: readonly string[], samples: KeystrokeSamples) {
  for (const text of texts) {
    await afterPaint();
    const started = performance.now();
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    samples.script.push(performance.now() - started);
    void document.body.offsetHeight;
    samples.work.push(performance.now() - started);
    await afterPaint();
    samples.painted.push(performance.now() - started);
  }
}

/** The words typed letter by letter and then taken back, so each keystroke changes what is shown. */
export const typedAndTakenBack = (words: readonly string[]) =>
  words.flatMap((word) => {
    const steps: string[] = [];
    for (let length = 1; length <= word.length; length++) steps.push(word.slice(0, length));
    for (let length = word.length - 1; length >= 0; length--) steps.push(word.slice(0, length));
    return steps;
  });
