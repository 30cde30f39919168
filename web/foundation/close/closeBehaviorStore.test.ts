import { afterEach, describe, expect, it, vi } from 'vitest';

// The store reads its key once per page: each case loads a fresh module.
const freshStore = async () => {
  vi.resetModules();
  return (await import('./closeBehaviorStore')).closeBehaviorStore;
};

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('closeBehaviorStore', () => {
  it.each([
    [null, 'ask'],
    ['ask', 'ask'],
    ['tray', 'tray'],
    ['quit', 'quit'],
    ['minimize', 'ask'],
    ['Tray', 'ask'],
    ['', 'ask'],
  ])('reads the stored %j as %j', async (stored, expected) => {
    if (stored !== null) localStorage.setItem('tolvo-close-behavior', stored);
    expect((await freshStore()).get()).toBe(expected);
  });

  it('reads the key only at the first get before any set, and set writes it', async () => {
    localStorage.setItem('tolvo-close-behavior', 'tray');
    const store = await freshStore();
    expect(store.get()).toBe('tray');
    localStorage.setItem('tolvo-close-behavior', 'quit');
    expect(store.get()).toBe('tray');
    store.set('quit');
    expect(localStorage.getItem('tolvo-close-behavior')).toBe('quit');

    const later = await freshStore();
    localStorage.setItem('tolvo-close-behavior', 'tray');
    later.set('ask');
    expect(later.get()).toBe('ask');
  });

  it('keeps "ask" when storage cannot be read, and a failing write keeps the choice', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const store = await freshStore();
    expect(store.get()).toBe('ask');
    store.set('tray');
    expect(store.get()).toBe('tray');
  });
});
