import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../foundation/api/errors';
import { onToast, type Toast } from '../foundation/feedback/toasts';
import { ChannelProvider, useChannels } from './ChannelProvider';
import type { ChannelService } from './channelStore';
import type { ChannelStore } from './channelStore';

const tree = {
  categories: [{ id: 'a', name: 'A', parentId: null, position: 0, color: 0 }],
  channels: [
    { id: 'c1', name: 'One', categoryId: 'a', position: 0, color: 0x112233 },
    { id: 'c2', name: 'Two', categoryId: 'a', position: 1 },
  ],
};

function fakeService(): { [K in keyof ChannelService]: ReturnType<typeof vi.fn> } {
  return {
    listChannels: vi.fn(async () => structuredClone(tree)),
    createCategory: vi.fn(async (name: string) => ({ id: 'new-cat', name, parentId: null, position: 5 })),
    createChannel: vi.fn(async (name: string, categoryId: string) => ({
      id: 'new',
      name,
      categoryId,
      position: 9,
    })),
    updateCategory: vi.fn(async () => undefined),
    updateChannel: vi.fn(async () => undefined),
    deleteCategory: vi.fn(async () => undefined),
    deleteChannel: vi.fn(async () => undefined),
    reorderCategories: vi.fn(async () => undefined),
    reorderChannels: vi.fn(async () => undefined),
  };
}

function mount(service = fakeService()) {
  let store!: ChannelStore;
  const Reader = () => {
    store = useChannels();
    return null;
  };
  const view = render(() => (
    <ChannelProvider service={service as unknown as ChannelService}>
      <Reader />
    </ChannelProvider>
  ));
  return { service, store: () => store, view };
}

const ids = (store: ChannelStore) => store.channels().map((item) => item.id);
const settle = () => vi.advanceTimersByTimeAsync(0);
const forbidden = () => new ApiError('forbidden', 403, 'forbidden', { code: 'forbidden' });

let toasts: Toast[];
let stopToasts: () => void;
const toastKeys = () => toasts.map((toast) => [toast.kind, toast.key]);

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
});
afterEach(() => {
  stopToasts();
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('loading', () => {
  it('loads at mount and is loading until the first attempt ends', async () => {
    const { store } = mount();
    expect(store().loading()).toBe(true);
    await settle();
    expect(store().loading()).toBe(false);
    expect(ids(store())).toEqual(['a', 'c1', 'c2']);
  });

  it('retries failed loads after 1 s, 2 s and 4 s; "tolvo:channels-updated" brings the wait back to 1 s', async () => {
    const service = fakeService();
    service.listChannels.mockRejectedValue(new Error('down'));
    const { store } = mount(service);
    await settle();
    expect(store().loading()).toBe(false);
    const callsAfter = async (ms: number) => {
      await vi.advanceTimersByTimeAsync(ms);
      return service.listChannels.mock.calls.length;
    };
    expect(await callsAfter(999)).toBe(1);
    expect(await callsAfter(1)).toBe(2);
    expect(await callsAfter(1999)).toBe(2);
    expect(await callsAfter(1)).toBe(3);
    expect(await callsAfter(3999)).toBe(3);
    expect(await callsAfter(1)).toBe(4);
    expect(console.error).toHaveBeenCalledWith('Failed to load channels:', expect.any(Error));

    window.dispatchEvent(new Event('tolvo:channels-updated'));
    expect(await callsAfter(0)).toBe(5);
    expect(await callsAfter(999)).toBe(5);
    expect(await callsAfter(1)).toBe(6);
    service.listChannels.mockResolvedValue(structuredClone(tree));
    expect(await callsAfter(2000)).toBe(7);
    expect(ids(store())).toEqual(['a', 'c1', 'c2']);
    // A success ends the retries.
    expect(await callsAfter(60_000)).toBe(7);
  });

  it('caps the wait at 15 s', async () => {
    const { retryDelay } = await import('./channelStore');
    expect([1, 2, 3, 4, 5, 6, 20].map(retryDelay)).toEqual([1000, 2000, 4000, 8000, 15000, 15000, 15000]);
  });

  it('reloads requested during a load end in one more pass', async () => {
    const service = fakeService();
    let finish!: () => void;
    service.listChannels.mockImplementationOnce(
      () => new Promise((resolve) => (finish = () => resolve(structuredClone(tree)))),
    );
    const { store } = mount(service);
    const joined = [store().refresh(), store().refresh(), store().refresh()];
    expect(service.listChannels).toHaveBeenCalledTimes(1);
    finish();
    await Promise.all(joined);
    expect(service.listChannels).toHaveBeenCalledTimes(2);
  });

  it('stops retrying once unmounted', async () => {
    const service = fakeService();
    service.listChannels.mockRejectedValue(new Error('down'));
    const { view } = mount(service);
    await settle();
    view.unmount();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(service.listChannels).toHaveBeenCalledTimes(1);
  });

  it('fails outside its provider', () => {
    const Orphan = () => {
      useChannels();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow('useChannels must be used within a ChannelProvider');
  });
});

describe('changes', () => {
  it.each([
    [
      'removeChannel',
      (store: ChannelStore) => store.removeChannel('c1'),
      'deleteChannel',
      ['c1'],
      ['a', 'c2'],
      'Failed to delete channel:',
    ],
    [
      'removeCategory',
      (store: ChannelStore) => store.removeCategory('a'),
      'deleteCategory',
      ['a'],
      ['c1', 'c2'],
      'Failed to delete category:',
    ],
    [
      'updateChannel',
      (store: ChannelStore) => store.updateChannel('c2', { name: 'Renamed', color: null }),
      'updateChannel',
      ['c2', { name: 'Renamed', color: 0 }],
      ['a', 'c1', 'c2'],
      'Failed to update channel:',
    ],
    [
      'updateCategory',
      (store: ChannelStore) => store.updateCategory('a', { name: 'Alpha', color: '#ff0000' }),
      'updateCategory',
      ['a', { name: 'Alpha', color: 0xff0000 }],
      ['a', 'c1', 'c2'],
      'Failed to update category:',
    ],
    [
      'reorderChannels (channels)',
      (store: ChannelStore) => store.reorderChannels('c2', 'c1'),
      'reorderChannels',
      ['a', ['c2', 'c1']],
      ['a', 'c2', 'c1'],
      'Failed to reorder channels:',
    ],
  ] as const)(
    '%s shows at once, sends, and on a refusal or failure logs, says which and reloads',
    async (_, act, call, args, shown, log) => {
      const { service, store } = mount();
      await settle();
      void act(store());
      expect(ids(store())).toEqual(shown);
      expect(service[call]).toHaveBeenCalledWith(...args);
      expect(toasts).toEqual([]);

      service[call].mockRejectedValueOnce(forbidden());
      void act(store());
      await settle();
      expect(console.error).toHaveBeenCalledWith(log, expect.any(ApiError));
      expect(service.listChannels).toHaveBeenCalledTimes(2);
      expect(ids(store())).toEqual(['a', 'c1', 'c2']);

      service[call].mockRejectedValueOnce(new Error('down'));
      void act(store());
      await settle();
      expect(service.listChannels).toHaveBeenCalledTimes(3);
      expect(toastKeys()).toEqual([
        ['error', 'sidebar.changeDenied'],
        ['error', 'sidebar.changeFailed'],
      ]);
    },
  );

  it('shows the merged changes with the colour converted back', async () => {
    const { store } = mount();
    await settle();
    void store().updateChannel('c1', { name: 'Renamed', color: null, systemMessage: 'Hi' });
    expect(store().channels()[1]).toMatchObject({ name: 'Renamed', color: null, systemMessage: 'Hi' });
  });

  it('keeps the rows that did not change', async () => {
    const { store } = mount();
    await settle();
    const [category, first] = store().channels();
    void store().updateChannel('c2', { name: 'Renamed' });
    expect(store().channels()[0]).toBe(category);
    expect(store().channels()[1]).toBe(first);
  });

  it('a drop that changes nothing sends nothing', async () => {
    const { service, store } = mount();
    await settle();
    await store().reorderChannels('c1', 'a');
    expect(service.reorderChannels).not.toHaveBeenCalled();
  });

  it('appends what it creates; a failed creation changes nothing and says why', async () => {
    const { service, store } = mount();
    await settle();
    await store().addChannel('a', 'Fresh', 4);
    expect(service.createChannel).toHaveBeenCalledWith('Fresh', 'a', 4);
    await store().addCategory('Cat', null, '#000010', '🚓');
    expect(service.createCategory).toHaveBeenCalledWith('Cat', null, 16, '🚓');
    expect(ids(store())).toEqual(['a', 'c1', 'c2', 'new', 'new-cat']);

    service.createChannel.mockRejectedValueOnce(forbidden());
    await store().addChannel(null, 'Lost');
    expect(console.error).toHaveBeenCalledWith('Failed to create channel:', expect.any(ApiError));
    service.createCategory.mockRejectedValueOnce(new Error('down'));
    await store().addCategory('Lost too');
    expect(console.error).toHaveBeenCalledWith('Failed to create category:', expect.any(Error));
    expect(service.listChannels).toHaveBeenCalledTimes(1);
    expect(ids(store())).toHaveLength(5);
    expect(toastKeys()).toEqual([
      ['error', 'sidebar.changeDenied'],
      ['error', 'sidebar.changeFailed'],
    ]);
  });
});
