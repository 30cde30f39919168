// The measured heights of a list's drawn rows by key, for a list that draws only some of its rows: a row not
// measured yet counts as the mean of those that were (or `fallback` before any was).
import { createSignal, onCleanup } from 'solid-js';

export function createRowHeights(fallback: number) {
  const heights = new Map<string, number>();
  let sum = 0;
  const [measured, setMeasured] = createSignal(undefined, { equals: false });
  const keys = new WeakMap<Element, string>();
  let frame: number | undefined;

  const forget = (key: string) => {
    sum -= heights.get(key) ?? 0;
    heights.delete(key);
  };
  const observer =
    typeof ResizeObserver === 'undefined'
      ? undefined
      : new ResizeObserver((entries) => {
          let changed = false;
          for (const entry of entries) {
            const key = keys.get(entry.target);
            const height = entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height;
            if (key === undefined || heights.get(key) === height) continue;
            forget(key);
            heights.set(key, height);
            sum += height;
            changed = true;
          }
          // The list changes its spacers in the next frame, not while the engine still delivers sizes: a
          // change now would resize the list's content, which the engine could only report a frame late.
          if (changed && frame === undefined)
            frame = requestAnimationFrame(() => {
              frame = undefined;
              setMeasured();
            });
        });
  onCleanup(() => {
    observer?.disconnect();
    if (frame !== undefined) cancelAnimationFrame(frame);
  });

  return {
    /** The heights of the rows of `list` in order; rows no longer listed are forgotten. */
    of(list: readonly string[]): number[] {
      measured();
      if (heights.size > 2 * list.length) {
        const listed = new Set(list);
        for (const key of [...heights.keys()]) if (!listed.has(key)) forget(key);
      }
      const estimate = heights.size ? sum / heights.size : fallback;
      return list.map((key) => heights.get(key) ?? estimate);
    },
    /** Measures `element` as the row `key` while it is drawn. */
    observe(element: Element, key: string) {
      keys.set(element, key);
      observer?.observe(element);
      onCleanup(() => observer?.unobserve(element));
    },
  };
}
