import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LocatorError } from '../foundation/api/errors';
import { onToast, type Toast } from '../foundation/feedback/toasts';
import { createLocatorToggle } from './locatorToggle';

type Answer = { enabled: boolean } | LocatorError | Error;

let toasts: Omit<Toast, 'id'>[];
let stopToasts: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  toasts = [];
  stopToasts = onToast(({ id: _, ...toast }) => toasts.push(toast));
});
afterEach(() => {
  stopToasts();
  vi.useRealTimers();
});

// A locator over a fake service that gives the answers in turn; each answer settles when `settle` is called.
function fakeLocator(...answers: Answer[]) {
  const requests: (() => void)[] = [];
  const sounds: number[] = [];
  const toggle = createLocatorToggle({
    toggleLocalizador: () =>
      new Promise((resolve, reject) => {
        const answer = answers[requests.length];
        requests.push(() => (answer instanceof Error ? reject(answer) : resolve(answer)));
      }),
    playErrorCue: (volume) => sounds.push(volume),
  });
  // Presses and lets the service answer at once.
  const press = async (volume = 1) => {
    const pressed = toggle(volume);
    requests.at(-1)?.();
    await pressed;
  };
  return { toggle, press, requests, sounds };
}

describe('the client cooldown', () => {
  it('gives a second press 10 s after a success the remaining 50 s and sends nothing', async () => {
    const locator = fakeLocator({ enabled: false });
    await locator.press();
    vi.advanceTimersByTime(10_000);
    await locator.toggle(0.4);
    expect(locator.requests).toHaveLength(1);
    expect(toasts).toEqual([
      { kind: 'success', key: 'localizador.off' },
      { kind: 'error', key: 'localizador.cooldown', params: { seconds: 50 } },
    ]);
    expect(locator.sounds).toEqual([0.4]);
  });

  it('lets a press through a minute after the last success', async () => {
    const locator = fakeLocator({ enabled: true }, { enabled: false });
    await locator.press();
    vi.advanceTimersByTime(60_000);
    await locator.press();
    expect(locator.requests).toHaveLength(2);
    expect(toasts.map((toast) => toast.key)).toEqual(['localizador.on', 'localizador.off']);
  });

  it("follows the service's cooldown: 12.2 s shows 13 s and blocks for 13 s", async () => {
    const locator = fakeLocator(new LocatorError(429, 'cooldown', 12.2), { enabled: true });
    await locator.press();
    expect(toasts).toEqual([{ kind: 'error', key: 'localizador.cooldown', params: { seconds: 13 } }]);
    vi.advanceTimersByTime(12_900);
    await locator.press();
    expect(locator.requests).toHaveLength(1);
    expect(toasts[1]).toEqual({ kind: 'error', key: 'localizador.cooldown', params: { seconds: 1 } });
    vi.advanceTimersByTime(100);
    await locator.press();
    expect(locator.requests).toHaveLength(2);
    expect(toasts[2]).toEqual({ kind: 'success', key: 'localizador.on' });
  });
});

describe('a refused switch', () => {
  it.each([
    ['offline', undefined, 'localizador.offline', undefined],
    ['not-on-duty', undefined, 'localizador.notOnDuty', undefined],
    ['too-soon', 30, 'localizador.tooSoon', { minutes: 1 }],
    ['too-soon', 61, 'localizador.tooSoon', { minutes: 2 }],
    ['too-soon', undefined, 'localizador.tooSoon', { minutes: 1 }],
    ['cooldown', undefined, 'localizador.cooldown', { seconds: 1 }],
    ['no-roblox', undefined, 'localizador.noRoblox', undefined],
    ['something-else', 5, 'localizador.failed', undefined],
    [42, undefined, 'localizador.failed', undefined],
  ])(
    'with code %s and retryAfter %s shows %s once, with the error sound',
    async (code, retry, key, params) => {
      const locator = fakeLocator(new LocatorError(403, code, retry));
      await locator.press(0.7);
      expect(toasts).toEqual([{ kind: 'error', key, ...(params ? { params } : {}) }]);
      expect(locator.sounds).toEqual([0.7]);
    },
  );

  it('by a network failure shows the failure toast and leaves the next press free', async () => {
    const locator = fakeLocator(new TypeError('Failed to fetch'), { enabled: true });
    await locator.press();
    await locator.press();
    expect(toasts.map((toast) => toast.key)).toEqual(['localizador.failed', 'localizador.on']);
    expect(locator.sounds).toEqual([1]);
  });
});

it('ignores a press while a request is under way', async () => {
  const locator = fakeLocator({ enabled: true });
  const first = locator.toggle();
  await locator.toggle();
  expect(locator.requests).toHaveLength(1);
  expect(toasts).toEqual([]);
  locator.requests[0]();
  await first;
  expect(toasts).toEqual([{ kind: 'success', key: 'localizador.on' }]);
});
