import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { alertTiming, createAlertQueue, type AlertQueue } from './alertQueue';
import type { OverlayAlert } from './overlayEventBus';

const alert = (id: number, extra: Partial<OverlayAlert> = {}): OverlayAlert => ({
  id,
  team: 'police',
  description: `call ${id}`,
  location: 'Vinewood',
  color: '#3b82f6',
  durationMs: 5000,
  ...extra,
});

let queue: AlertQueue;
let dispose: () => void;

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
  createRoot((stop) => {
    queue = createAlertQueue();
    dispose = stop;
  });
});

afterEach(() => {
  queue.dispose();
  dispose();
  vi.useRealTimers();
});

const ids = () => queue.waiting().map((a) => a.id);

describe('alertQueue', () => {
  it('shows a card, lets it in, holds it for its duration and takes the next one after the out animation', () => {
    queue.add(alert(1));
    queue.add(alert(2));
    expect(queue.current()?.id).toBe(1);
    expect(queue.phase()).toBe('in');
    vi.advanceTimersByTime(40);
    expect(queue.phase()).toBe('show');
    vi.advanceTimersByTime(5000);
    expect(queue.phase()).toBe('out');
    expect(queue.animationMs()).toBe(alertTiming.animationMs);
    vi.advanceTimersByTime(alertTiming.animationMs);
    expect(queue.current()?.id).toBe(2);
    vi.advanceTimersByTime(5000 + alertTiming.animationMs + 40);
    expect(queue.current()).toBeNull();
  });

  it('falls back to the default duration', () => {
    queue.add(alert(1, { durationMs: undefined as unknown as number }));
    vi.advanceTimersByTime(alertTiming.defaultDurationMs - 1);
    expect(queue.phase()).toBe('show');
    vi.advanceTimersByTime(1);
    expect(queue.phase()).toBe('out');
  });

  it('keeps twenty ordinary cards waiting behind the one on screen and drops the newest', () => {
    queue.add(alert(0));
    for (let id = 1; id <= 21; id++) queue.add(alert(id));
    expect(ids()).toEqual(Array.from({ length: 20 }, (_, i) => i + 1));
  });

  it('never drops priority cards, and drops ordinary ones from the back to make room', () => {
    queue.add(alert(0, { kind: 'qrr', priority: true }));
    queue.add(alert(100));
    for (let id = 1; id <= 21; id++) queue.add(alert(id, { priority: true }));
    expect(ids()).toHaveLength(21);
    expect(ids()).not.toContain(100);
    expect(ids()[0]).toBe(21);
  });

  it('lets a priority card replace an ordinary card within 120 ms', () => {
    queue.add(alert(1));
    vi.advanceTimersByTime(40);
    queue.add(alert(2, { priority: true }));
    expect(queue.phase()).toBe('out');
    expect(queue.animationMs()).toBe(alertTiming.preemptMs);
    vi.advanceTimersByTime(alertTiming.preemptMs);
    expect(queue.current()?.id).toBe(2);
    expect(ids()).toEqual([]);
  });

  it('never pre-empts a QRR card', () => {
    queue.add(alert(1, { kind: 'qrr', priority: true }));
    vi.advanceTimersByTime(40);
    queue.add(alert(2, { priority: true }));
    vi.advanceTimersByTime(4000);
    expect(queue.current()?.id).toBe(1);
    expect(queue.phase()).toBe('show');
    expect(ids()).toEqual([2]);
  });

  it('holds an acknowledged card, then lets it go and shows the next', () => {
    queue.add(alert(1));
    queue.add(alert(2));
    vi.advanceTimersByTime(40);
    queue.acknowledge(1);
    expect(queue.acknowledged()).toBe(1);
    vi.advanceTimersByTime(alertTiming.ackHoldMs - 1);
    expect(queue.phase()).toBe('show');
    vi.advanceTimersByTime(1);
    expect(queue.phase()).toBe('out');
    vi.advanceTimersByTime(alertTiming.animationMs);
    expect(queue.current()?.id).toBe(2);
    expect(queue.acknowledged()).toBeNull();
  });

  it('ignores an acknowledgement of a card already going out but removes its waiting copies', () => {
    queue.add(alert(1));
    queue.add(alert(1));
    queue.add(alert(3));
    vi.advanceTimersByTime(5040);
    expect(queue.phase()).toBe('out');
    queue.acknowledge(1);
    expect(queue.acknowledged()).toBeNull();
    expect(queue.phase()).toBe('out');
    expect(ids()).toEqual([3]);
    vi.advanceTimersByTime(alertTiming.animationMs);
    expect(queue.current()?.id).toBe(3);
  });
});
