import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ACCESS_ANSWER_TIMEOUT_MS,
  ACCESS_CHECK_INTERVAL_MS,
  createAccessChecks,
  retryDelay,
  type AccessChecks,
  type AccessPlayer,
} from './accessChecks';

// Each call of the fake service waits until the test answers it.
function fakeService() {
  const calls: { resolve: (answer: unknown) => void; reject: (error: Error) => void }[] = [];
  const fetchAnswer = () => new Promise<unknown>((resolve, reject) => calls.push({ resolve, reject }));
  return { calls, fetchAnswer };
}

const allowed = {
  allowed: true,
  linked: true,
  team: 'Police',
  robloxId: '42',
  currentLegalVersion: '2',
  acceptedLegalVersion: '2',
};
const refused = { allowed: false, linked: false };
const settle = () => vi.advanceTimersByTimeAsync(0);

let dispose: () => void;
let checks: AccessChecks;
let service: ReturnType<typeof fakeService>;
let players: AccessPlayer[];

beforeEach(() => {
  vi.useFakeTimers();
  service = fakeService();
  createRoot((stop) => {
    dispose = stop;
    players = [];
    checks = createAccessChecks((player) => players.push(player), service.fetchAnswer);
  });
});

afterEach(() => {
  dispose();
  vi.useRealTimers();
});

describe('access checks', () => {
  it('check at once, then every 10 s and on the events that may change the answer', async () => {
    expect(service.calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(ACCESS_CHECK_INTERVAL_MS);
    expect(service.calls).toHaveLength(2);
    for (const name of ['tolvo:link-done', 'tolvo:role-preview-changed', 'tolvo:me-updated']) {
      window.dispatchEvent(new Event(name));
    }
    expect(service.calls).toHaveLength(5);
    dispose();
    await vi.advanceTimersByTimeAsync(3 * ACCESS_CHECK_INTERVAL_MS);
    window.dispatchEvent(new Event('tolvo:me-updated'));
    expect(service.calls).toHaveLength(5);
  });

  it('show the answer, the legal state and the player', async () => {
    expect(checks.access()).toBeNull();
    service.calls[0].resolve(allowed);
    await settle();
    expect(checks.access()).toMatchObject({ allowed: true, team: 'Police' });
    expect(checks.legal()).toEqual({ accepted: '2', current: '2' });
    expect(players).toEqual([{ team: 'Police', robloxId: '42' }]);

    // An answer without a legal version keeps the known state.
    void checks.check();
    service.calls[1].resolve({ allowed: true, linked: true });
    await settle();
    expect(checks.legal()).toEqual({ accepted: '2', current: '2' });
  });

  type Call = (typeof service.calls)[0];
  const failures: [string, (call: Call) => Promise<void> | void][] = [
    ['a network failure', (call) => call.reject(new TypeError('Failed to fetch'))],
    ['an error status', (call) => call.reject(new Error('access check failed (503)'))],
    ['an answer that is no object', (call) => call.resolve('nope')],
    ['no answer in time', async () => void (await vi.advanceTimersByTimeAsync(ACCESS_ANSWER_TIMEOUT_MS))],
  ];

  it.each(failures)('%s keeps what was shown and is tried again before the next round', async (_, fail) => {
    service.calls[0].resolve(allowed);
    await settle();
    const shown = checks.access();
    void checks.check();
    await fail(service.calls[1]);
    await settle();
    expect(checks.access()).toBe(shown);
    expect(service.calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(retryDelay(1));
    expect(service.calls).toHaveLength(3);
    expect(checks.access()).toBe(shown);
  });

  it('failures in a row are tried again less and less often, and an answer ends the retries', async () => {
    const gaps: number[] = [];
    let last = Date.now();
    for (let failure = 0; failure < 7; failure++) {
      service.calls[service.calls.length - 1].reject(new TypeError('Failed to fetch'));
      const count = service.calls.length;
      while (service.calls.length === count) await vi.advanceTimersByTimeAsync(100);
      gaps.push(Date.now() - last);
      last = Date.now();
    }
    expect(gaps).toEqual([1_000, 2_000, 4_000, 8_000, 16_000, 30_000, 30_000]);
    // The first answer after the outage is shown, and the checks go back to their round.
    service.calls[service.calls.length - 1].resolve(refused);
    await settle();
    expect(checks.access()?.allowed).toBe(false);
    const count = service.calls.length;
    await vi.advanceTimersByTimeAsync(ACCESS_CHECK_INTERVAL_MS - 100);
    expect(service.calls).toHaveLength(count);
    await vi.advanceTimersByTimeAsync(100);
    expect(service.calls).toHaveLength(count + 1);
  });

  it('a late answer never replaces a newer one', async () => {
    void checks.check();
    service.calls[1].resolve(refused);
    await settle();
    // The older check comes back allowed after the newer refusal.
    service.calls[0].resolve(allowed);
    await settle();
    expect(checks.access()?.allowed).toBe(false);
    // Nor does its member: only the refusal's was handed on.
    expect(players).toEqual([{ team: null, robloxId: null }]);

    // And a late failure does not undo a newer success.
    void checks.check();
    void checks.check();
    service.calls[3].resolve(allowed);
    await settle();
    service.calls[2].reject(new Error('timeout'));
    await settle();
    expect(checks.access()?.allowed).toBe(true);
  });

  it('a refusal notice wins over checks that started before it', async () => {
    window.dispatchEvent(new Event('tolvo:restricted'));
    expect(checks.access()?.allowed).toBe(false);
    service.calls[0].resolve(allowed);
    await settle();
    expect(checks.access()?.allowed).toBe(false);
    // A check that starts after the notice is shown again.
    void checks.check();
    service.calls[1].resolve(allowed);
    await settle();
    expect(checks.access()?.allowed).toBe(true);
  });

  it('an accepted version opens the gate before the service confirms it', async () => {
    service.calls[0].resolve({ ...allowed, currentLegalVersion: '3' });
    await settle();
    checks.recordAccepted('3');
    expect(checks.acceptedNow()).toBe('3');
    expect(checks.legal()).toEqual({ accepted: '3', current: '3' });
  });

  it('drop answers that arrive after sign-out', async () => {
    dispose();
    service.calls[0].resolve(allowed);
    await settle();
    expect(checks.access()).toBeNull();
  });
});
