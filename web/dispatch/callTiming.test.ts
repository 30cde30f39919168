// The shared clock and the last alerted call hold page-wide state, so every test loads a fresh copy of the
// module.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const freshHelpers = async () => {
  vi.resetModules();
  return import('./cadCallHelpers');
};

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-12-15T12:00:00Z') });
});

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe('call freshness', () => {
  it('moves the shared clock every 5 s once it is read', async () => {
    const { callClockS } = await freshHelpers();
    vi.advanceTimersByTime(60_000);
    const start = callClockS();
    expect(start).toBe(Date.now() / 1000);
    vi.advanceTimersByTime(4_999);
    expect(callClockS()).toBe(start);
    vi.advanceTimersByTime(1);
    expect(callClockS()).toBe(start + 5);
  });

  it.each<[unknown, boolean]>([
    [undefined, true],
    ['yesterday', true],
    [1000 - 180, true],
    [1000 - 181, false],
    [1000 + 10, true],
  ])('counts a call started at %o as fresh: %s', async (startedAt, fresh) => {
    const { isFreshCall } = await freshHelpers();
    expect(isFreshCall({ StartedAt: startedAt }, 1000, 180)).toBe(fresh);
  });

  it('judges by the shared clock and the setting by default', async () => {
    const { isFreshCall } = await freshHelpers();
    const { setCallMaxAgeMin } = await import('../map/callExpiry');
    const startedAt = Date.now() / 1000;
    vi.advanceTimersByTime(185_000);
    expect(isFreshCall({ StartedAt: startedAt })).toBe(false);
    setCallMaxAgeMin(4);
    expect(isFreshCall({ StartedAt: startedAt })).toBe(true);
  });
});

describe('last alerted call', () => {
  it('stays the call to respond to for 120 s', async () => {
    const { recentAlertedCall, rememberAlertedCall } = await freshHelpers();
    expect(recentAlertedCall()).toBeNull();
    rememberAlertedCall(41);
    vi.advanceTimersByTime(60_000);
    rememberAlertedCall(42);
    vi.advanceTimersByTime(120_000);
    expect(recentAlertedCall()).toBe(42);
    vi.advanceTimersByTime(1);
    expect(recentAlertedCall()).toBeNull();
  });
});
