import { createSignal, onCleanup, type Accessor } from 'solid-js';

/** The clock, refreshed every `everyMs` while the calling view is mounted. */
export function useNow(everyMs: number): Accessor<number> {
  const [now, setNow] = createSignal(Date.now());
  const timer = setInterval(() => setNow(Date.now()), everyMs);
  onCleanup(() => clearInterval(timer));
  return now;
}
