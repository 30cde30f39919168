import { createRoot, createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../api/apiClient';
import {
  currentWatermarkId,
  fetchWatermarkId,
  followWatermarkId,
  setWatermarkId,
  WATERMARK_ID_KEY,
} from './watermarkId';

const build = vi.hoisted(() => ({ beta: true }));
vi.mock('../../platform/version', async (original) => ({
  ...(await original<typeof import('../../platform/version')>()),
  get isBetaBuild() {
    return build.beta;
  },
}));

afterEach(() => {
  build.beta = true;
  vi.restoreAllMocks();
  setWatermarkId(null);
});

// What another window's change of local storage looks like to this one.
function changedElsewhere(key: string | null, value: string | null) {
  if (key === null) localStorage.clear();
  else if (value === null) localStorage.removeItem(key);
  else localStorage.setItem(key, value);
  window.dispatchEvent(new StorageEvent('storage', { key, newValue: value, storageArea: localStorage }));
}

describe('the watermark id', () => {
  it.each([
    ['0', 0n],
    ['18446744073709551615', 18446744073709551615n],
    ['00042', 42n],
    ['123456789012345678901', null],
    ['', null],
    ['12a', null],
    [' 12', null],
    ['-1', null],
  ])('the stored text %j counts as %s', (text, id) => {
    setWatermarkId(text);
    expect(localStorage.getItem(WATERMARK_ID_KEY)).toBe(text);
    expect(currentWatermarkId()).toBe(id);
  });

  it('forgets the id and its key', () => {
    setWatermarkId('7');
    setWatermarkId(null);
    expect(localStorage.getItem(WATERMARK_ID_KEY)).toBeNull();
    expect(currentWatermarkId()).toBeNull();
  });

  it('takes the id the service gives and keeps the old one when the service fails', async () => {
    const ask = vi.spyOn(apiClient, 'watermarkId').mockResolvedValueOnce({ id: '99' });
    await fetchWatermarkId();
    expect(currentWatermarkId()).toBe(99n);
    ask.mockRejectedValueOnce(new Error('offline'));
    await fetchWatermarkId();
    ask.mockResolvedValueOnce({} as { id: string });
    await fetchWatermarkId();
    expect(currentWatermarkId()).toBe(99n);
    expect(localStorage.getItem(WATERMARK_ID_KEY)).toBe('99');
  });

  it("follows another window's changes and a cleared storage", () => {
    changedElsewhere(WATERMARK_ID_KEY, '5');
    expect(currentWatermarkId()).toBe(5n);
    changedElsewhere(null, null);
    expect(currentWatermarkId()).toBeNull();
  });
});

describe("the main window's watermark id", () => {
  // The main window's states, with the id store following them; answers the setters and the fetches.
  function follow() {
    const fetches = vi.spyOn(apiClient, 'watermarkId').mockResolvedValue({ id: '11' });
    return createRoot((dispose) => {
      const [signedIn, setSignedIn] = createSignal(true);
      const [admitted, setAdmitted] = createSignal(false);
      followWatermarkId(signedIn, admitted);
      return { setSignedIn, setAdmitted, fetches, dispose };
    });
  }

  it('fetches each time the member is let in, and forgets the id on sign-out', async () => {
    const main = follow();
    expect(main.fetches).not.toHaveBeenCalled();
    main.setAdmitted(true);
    await vi.waitFor(() => expect(currentWatermarkId()).toBe(11n));
    // A refresh of the same answer is no new admission.
    main.setAdmitted(true);
    main.setAdmitted(false);
    main.setAdmitted(true);
    expect(main.fetches).toHaveBeenCalledTimes(2);
    main.setSignedIn(false);
    expect(currentWatermarkId()).toBeNull();
    expect(localStorage.getItem(WATERMARK_ID_KEY)).toBeNull();
    main.dispose();
  });

  it('never fetches, stores or clears an id in a release build', () => {
    build.beta = false;
    localStorage.setItem(WATERMARK_ID_KEY, '5');
    const main = follow();
    main.setAdmitted(true);
    main.setSignedIn(false);
    expect(main.fetches).not.toHaveBeenCalled();
    expect(localStorage.getItem(WATERMARK_ID_KEY)).toBe('5');
    main.dispose();
  });
});
