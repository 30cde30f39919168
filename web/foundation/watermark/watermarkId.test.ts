import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../api/apiClient';
import { currentWatermarkId, fetchWatermarkId, setWatermarkId, WATERMARK_ID_KEY } from './watermarkId';

afterEach(() => {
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
