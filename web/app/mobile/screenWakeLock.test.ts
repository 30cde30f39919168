// The screen wake lock over a stubbed Wake Lock API: asked for in a channel and again when the page comes back,
// released on leaving and with the component, a late grant released at once, and nothing at all without the API.
import { createRoot, createSignal } from 'solid-js';
import { afterEach, expect, it, vi } from 'vitest';
import { hidePage, showPage } from '../../voice/mobile/mobileTestKit';
import { keepScreenAwake } from './screenWakeLock';

interface Grant {
  release: ReturnType<typeof vi.fn>;
  grant: () => Promise<void>;
}

// A Wake Lock API whose requests wait until the test grants them.
function stubWakeLock() {
  const requests: Grant[] = [];
  const request = vi.fn(
    () =>
      new Promise((resolve) => {
        const sentinel = { release: vi.fn(async () => {}) };
        requests.push({ release: sentinel.release, grant: async () => resolve(sentinel) });
      }),
  );
  Object.defineProperty(navigator, 'wakeLock', { value: { request }, configurable: true });
  return { request, requests };
}

afterEach(() => {
  Reflect.deleteProperty(navigator, 'wakeLock');
  showPage();
});

it('holds the lock in a channel, asks again on coming back, and releases it on leaving', async () => {
  const { request, requests } = stubWakeLock();
  const [inChannel, setInChannel] = createSignal(false);
  const dispose = createRoot((dispose) => {
    keepScreenAwake(inChannel);
    return dispose;
  });
  expect(request).not.toHaveBeenCalled();
  setInChannel(true);
  expect(request).toHaveBeenCalledWith('screen');
  await requests[0].grant();
  hidePage();
  showPage();
  expect(request).toHaveBeenCalledTimes(2);
  await requests[1].grant();
  expect(requests[0].release).toHaveBeenCalledTimes(1);
  setInChannel(false);
  expect(requests[1].release).toHaveBeenCalledTimes(1);
  showPage();
  expect(request).toHaveBeenCalledTimes(2);
  dispose();
});

it('releases a lock granted after the member left or the layout went', async () => {
  const { requests } = stubWakeLock();
  const [inChannel, setInChannel] = createSignal(true);
  const dispose = createRoot((dispose) => {
    keepScreenAwake(inChannel);
    return dispose;
  });
  setInChannel(false);
  await requests[0].grant();
  expect(requests[0].release).toHaveBeenCalledTimes(1);
  setInChannel(true);
  dispose();
  await requests[1].grant();
  expect(requests[1].release).toHaveBeenCalledTimes(1);
});

it('lets the screen sleep where the browser has no wake lock or refuses it', async () => {
  const [inChannel] = createSignal(true);
  const awake = () =>
    createRoot((dispose) => {
      keepScreenAwake(inChannel);
      return dispose;
    });
  expect(() => awake()()).not.toThrow();
  const refusing = vi.fn(async () => Promise.reject(new DOMException('denied', 'NotAllowedError')));
  Object.defineProperty(navigator, 'wakeLock', { value: { request: refusing }, configurable: true });
  const dispose = awake();
  await Promise.resolve();
  expect(refusing).toHaveBeenCalledTimes(1);
  dispose();
});
