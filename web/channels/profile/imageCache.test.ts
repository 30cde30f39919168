// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createUrlCache } from './imageCache';

afterEach(() => vi.restoreAllMocks());

function urls() {
  let next = 0;
  const revoked: string[] = [];
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => `blob:${++next}`);
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
  return revoked;
}

describe('an object URL cache', () => {
  it('evicts the least recently used entry beyond its limit and revokes its URL', async () => {
    const revoked = urls();
    const load = vi.fn(async (id: string) => new Blob([id]));
    const cache = createUrlCache(240, load);
    for (let id = 0; id < 240; id++) await cache.get(String(id));
    // Reading the oldest makes it the newest, so the second oldest goes.
    expect(await cache.get('0')).toBe('blob:1');
    expect(load).toHaveBeenCalledTimes(240);
    await cache.get('240');
    await vi.waitFor(() => expect(revoked).toEqual(['blob:2']));
    expect(cache.size()).toBe(240);
    await cache.get('1');
    expect(load).toHaveBeenLastCalledWith('1');
    expect(load).toHaveBeenCalledTimes(242);
  });

  it('keeps no failed load, so the next call tries again', async () => {
    urls();
    const load = vi
      .fn()
      .mockRejectedValueOnce(new Error('404'))
      .mockResolvedValue(new Blob(['x']));
    const cache = createUrlCache(8, load);
    await expect(cache.get('a')).rejects.toThrow('404');
    expect(cache.size()).toBe(0);
    expect(await cache.get('a')).toBe('blob:1');
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('forgets an id with its URL', async () => {
    const revoked = urls();
    const cache = createUrlCache(24, async () => new Blob(['x']));
    await cache.get('a');
    cache.forget('a');
    cache.forget('unknown');
    await vi.waitFor(() => expect(revoked).toEqual(['blob:1']));
    expect(cache.size()).toBe(0);
  });
});
