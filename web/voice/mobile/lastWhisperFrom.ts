// Who last whispered to the member, while it is recent enough to answer: the reply buttons name them.
import { createMemo, createSignal, onCleanup, type Accessor } from 'solid-js';
import type { WhisperHistoryEntry } from '../engine/whisperHistory';

export const REPLY_NAME_MS = 120_000;
const RECHECK_MS = 5000;

/** Call inside a component: the sender's name of the newest incoming whisper younger than two minutes, else null. */
export function lastWhisperFrom(history: Accessor<readonly WhisperHistoryEntry[]>): Accessor<string | null> {
  const [now, setNow] = createSignal(Date.now());
  const clock = setInterval(() => setNow(Date.now()), RECHECK_MS);
  onCleanup(() => clearInterval(clock));
  return createMemo(() => {
    const newest = history().find((entry) => entry.dir === 'in');
    if (!newest || now() - newest.ts >= REPLY_NAME_MS) return null;
    return newest.name || null;
  });
}
