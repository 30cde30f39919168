// Chat timeouts as the service sends them: the members timed out until when, and the member's own with its
// reason. A clock ticks every second while any runs, so that they end on time on screen.
import { createSignal } from 'solid-js';
import type { FrameHandlers } from './chatStoreOptions';
import { frames, num, text } from './fields';

const CLOCK_MS = 1000;

export function createChatTimeouts() {
  const [now, setNow] = createSignal(Date.now());
  const [timeouts, setTimeouts] = createSignal<Record<string, number>>({});
  const [ownTimeout, setOwnTimeout] = createSignal<{ until: number; reason: string | null } | null>(null);
  let clockTimer: ReturnType<typeof setInterval> | undefined;

  function runClock() {
    setNow(Date.now());
    const needed = Object.keys(timeouts()).length > 0 || ownTimeout() !== null;
    if (needed && clockTimer === undefined) clockTimer = setInterval(runClock, CLOCK_MS);
    if (!needed && clockTimer !== undefined) {
      clearInterval(clockTimer);
      clockTimer = undefined;
    }
  }

  const handlers: FrameHandlers = {
    timeouts: (frame) => {
      const entries = frames(frame.users).flatMap((user) => {
        const userId = text(user.userId);
        const until = num(user.until);
        return userId && until !== undefined ? [[userId, until] as const] : [];
      });
      setTimeouts(Object.fromEntries(entries));
      runClock();
    },
    timeout_me: (frame) => {
      const until = num(frame.until);
      setOwnTimeout(until === undefined ? null : { until, reason: text(frame.reason) ?? null });
      runClock();
    },
  };

  const timeoutUntil = (userId: string): number | null => timeouts()[userId] ?? null;
  const isTimedOut = (userId: string) => (timeoutUntil(userId) ?? 0) > now();
  const myTimeout = () => {
    const own = ownTimeout();
    return own && own.until > now() ? own : null;
  };

  return { handlers, now, timeoutUntil, isTimedOut, myTimeout, dispose: () => clearInterval(clockTimer) };
}
