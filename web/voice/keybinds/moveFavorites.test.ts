import { afterEach, describe, expect, it, vi } from 'vitest';

// The favourites are read once per page; every test opens a fresh page.
async function openPage(stored?: string) {
  if (stored !== undefined) localStorage.setItem('tolvo-move-favorites', stored);
  vi.resetModules();
  return import('./moveFavorites');
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

const channels = ['a', 'b', 'c', 'd'].map((id) => ({ id, name: id.toUpperCase() }));

describe('move favourites', () => {
  it.each([
    ['a list of ids', '["c","a"]', ['c', 'a']],
    ['entries that are not texts', '["c",1,null,{"id":"b"},"a"]', ['c', 'a']],
    ['an object', '{"c":true}', []],
    ['text that is not JSON', '["c"', []],
    ['nothing', undefined, []],
  ])('loads %s', async (_, stored, favorites) => {
    const page = await openPage(stored);
    expect(page.splitMoveFavorites(channels).favorites.map((channel) => channel.id)).toEqual(favorites);
  });

  it('splits in favourite order, skipping favourites that are not in the given list', async () => {
    const page = await openPage('["d","gone","b"]');
    const { favorites, others } = page.splitMoveFavorites(channels);
    expect(favorites.map((channel) => channel.id)).toEqual(['d', 'b']);
    expect(others.map((channel) => channel.id)).toEqual(['a', 'c']);
  });

  it('adds at the end, removes, and stores each change', async () => {
    const page = await openPage('["b"]');
    page.toggleMoveFavorite('a');
    expect(page.isMoveFavorite('a')).toBe(true);
    expect(localStorage.getItem('tolvo-move-favorites')).toBe('["b","a"]');
    page.toggleMoveFavorite('b');
    expect(page.isMoveFavorite('b')).toBe(false);
    expect(localStorage.getItem('tolvo-move-favorites')).toBe('["a"]');
  });

  it('reads the storage once per page', async () => {
    const page = await openPage('["a"]');
    expect(page.isMoveFavorite('a')).toBe(true);
    localStorage.setItem('tolvo-move-favorites', '["b"]');
    expect(page.isMoveFavorite('b')).toBe(false);
  });

  it('keeps a change for the page when the storage is full', async () => {
    const page = await openPage();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => page.toggleMoveFavorite('c')).not.toThrow();
    expect(page.isMoveFavorite('c')).toBe(true);
  });

  it('answers under the member pages’ names with the same functions', async () => {
    const page = await openPage();
    expect(page.isFavoriteChannel).toBe(page.isMoveFavorite);
    expect(page.toggleFavoriteChannel).toBe(page.toggleMoveFavorite);
    expect(page.splitFavoriteChannels).toBe(page.splitMoveFavorites);
  });
});
