// @vitest-environment node
import { createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLoginTransition } from './loginTransition';

function setUp(initiallySignedIn = false) {
  return createRoot((dispose) => {
    const [signedIn, setSignedIn] = createSignal(initiallySignedIn);
    const transition = createLoginTransition(signedIn, setSignedIn);
    return { ...transition, signedIn, dispose };
  });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the login transition', () => {
  it('covers, signs in under the cover, uncovers after 50 ms and ends on the step timers alone', () => {
    const t = setUp();
    t.start();
    expect([t.state(), t.signedIn()]).toEqual(['in', false]);
    vi.advanceTimersByTime(1799);
    expect(t.state()).toBe('in');
    vi.advanceTimersByTime(1);
    expect([t.state(), t.signedIn()]).toEqual(['covered', true]);
    vi.advanceTimersByTime(50);
    expect(t.state()).toBe('out');
    vi.advanceTimersByTime(1800);
    expect(t.state()).toBe('idle');
    t.dispose();
  });

  it('moves on when the animation reports first, and a late timer or a second report changes nothing', () => {
    const t = setUp();
    t.start();
    vi.advanceTimersByTime(600);
    t.advance();
    t.advance();
    expect(t.state()).toBe('covered');
    vi.advanceTimersByTime(50);
    t.advance();
    expect(t.state()).toBe('idle');
    vi.advanceTimersByTime(5000);
    t.advance();
    expect([t.state(), t.signedIn()]).toEqual(['idle', true]);
    t.dispose();
  });

  it.each([
    ['already signed in', true, () => {}],
    ['already covering', false, (t: ReturnType<typeof setUp>) => t.start()],
  ])('does not start again when %s', (_, signedIn, before) => {
    const t = setUp(signedIn);
    before(t);
    const stateBefore = t.state();
    vi.advanceTimersByTime(1000);
    t.start();
    vi.advanceTimersByTime(800);
    // A restart would have re-armed the step timer; the first one still fires on time.
    expect(t.state()).toBe(stateBefore === 'in' ? 'covered' : 'idle');
    t.dispose();
  });

  it('stops its timers when its owner goes', () => {
    const t = setUp();
    t.start();
    t.dispose();
    vi.advanceTimersByTime(5000);
    expect([t.state(), t.signedIn()]).toEqual(['in', false]);
  });
});
