// The order and timing of the alert cards: one card on screen at a time, the others waiting. Priority cards
// wait in front and are never dropped; ordinary ones are dropped from the back once too many wait. A priority
// card pushes an ordinary card off the screen quickly, but a QRR card always runs its course.
import { batch, createSignal, type Accessor } from 'solid-js';
import type { OverlayAlert } from './overlayEventBus';

export const alertTiming = {
  defaultDurationMs: 10_000,
  animationMs: 450,
  preemptMs: 120,
  ackHoldMs: 1600,
  maxWaiting: 20,
} as const;

export type AlertPhase = 'in' | 'show' | 'out';

export interface AlertQueue {
  current: Accessor<OverlayAlert | null>;
  phase: Accessor<AlertPhase>;
  /** How long the running in or out animation takes. */
  animationMs: Accessor<number>;
  /** The id of the card on screen once it was acknowledged. */
  acknowledged: Accessor<number | null>;
  waiting: () => readonly OverlayAlert[];
  add(alert: OverlayAlert): void;
  acknowledge(id: number): void;
  dispose(): void;
}

export function createAlertQueue(): AlertQueue {
  const [current, setCurrent] = createSignal<OverlayAlert | null>(null);
  const [phase, setPhase] = createSignal<AlertPhase>('in');
  const [animationMs, setAnimationMs] = createSignal<number>(alertTiming.animationMs);
  const [acknowledged, setAcknowledged] = createSignal<number | null>(null);
  let waiting: OverlayAlert[] = [];
  let cancels: (() => void)[] = [];

  const later = (ms: number, run: () => void) => {
    const id = setTimeout(run, ms);
    cancels.push(() => clearTimeout(id));
  };
  // The card must be painted once in its "in" state before it moves to "show", or the browser skips the
  // transition: two frames make sure of that.
  const afterTwoFrames = (run: () => void) => {
    let id = requestAnimationFrame(() => {
      id = requestAnimationFrame(run);
    });
    cancels.push(() => cancelAnimationFrame(id));
  };
  const cancelTimers = () => {
    for (const cancel of cancels) cancel();
    cancels = [];
  };

  const leaveThenShowNext = (outMs: number) => {
    batch(() => {
      setAnimationMs(outMs);
      setPhase('out');
    });
    later(outMs, showNext);
  };

  function showNext() {
    cancelTimers();
    const next = waiting.shift() ?? null;
    batch(() => {
      setAcknowledged(null);
      setCurrent(next);
      setPhase('in');
      setAnimationMs(alertTiming.animationMs);
    });
    if (!next) return;
    afterTwoFrames(() => setPhase('show'));
    later(next.durationMs ?? alertTiming.defaultDurationMs, () => leaveThenShowNext(alertTiming.animationMs));
  }

  function dropOverflow() {
    for (let i = waiting.length - 1; i >= 0 && waiting.length > alertTiming.maxWaiting; i--) {
      if (!waiting[i].priority) waiting.splice(i, 1);
    }
  }

  return {
    current,
    phase,
    animationMs,
    acknowledged,
    waiting: () => waiting,
    add(alert) {
      if (alert.priority) waiting.unshift(alert);
      else waiting.push(alert);
      dropOverflow();
      const shown = current();
      if (!shown) showNext();
      else if (alert.priority && shown.kind !== 'qrr') {
        cancelTimers();
        leaveThenShowNext(alertTiming.preemptMs);
      }
    },
    acknowledge(id) {
      waiting = waiting.filter((alert) => alert.id !== id);
      const shown = current();
      if (!shown || shown.id !== id || phase() === 'out' || acknowledged() === id) return;
      setAcknowledged(id);
      cancelTimers();
      // A card acknowledged before its entrance finished still shows during its hold.
      if (phase() === 'in') afterTwoFrames(() => setPhase('show'));
      later(alertTiming.ackHoldMs, () => leaveThenShowNext(alertTiming.animationMs));
    },
    dispose: cancelTimers,
  };
}
