import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, memoryTextStore, type MemoryTextStore } from './fixtures/memoryTextStore';
import { roadFixture } from './fixtures/roadFixture';
import { ROAD_NETWORK_STORAGE_KEY, type RoadNetworkRecord } from './roadNetwork';
import { createRoadNetworkSync, type RoadNetworkState } from './roadNetworkSync';
import { localTextStore } from '../foundation/textStore';

const MINUTE = 60_000;
const record = (version: number): RoadNetworkRecord => ({
  version,
  updatedAt: 1000 + version,
  network: roadFixture,
});

let storage: MemoryTextStore;
let changes: RoadNetworkState[];
let warn: ReturnType<typeof vi.spyOn>;

function setUp(options: { inHost?: boolean; answers?: unknown[]; stored?: string } = {}) {
  storage = memoryTextStore(
    options.stored === undefined ? {} : { [ROAD_NETWORK_STORAGE_KEY]: options.stored },
  );
  const answers = [...(options.answers ?? [])];
  const service = {
    getRoadNetwork: vi.fn((..._version: number[]) => {
      const answer = answers.length > 1 ? answers.shift() : answers[0];
      return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
    }),
  };
  const sync = createRoadNetworkSync({
    service,
    storage,
    inHost: () => options.inHost ?? true,
    onChange: (state) => changes.push(state),
  });
  return { sync, service };
}

beforeEach(() => {
  vi.useFakeTimers();
  changes = [];
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('road network sync', () => {
  it('starts empty without a cache and loads the whole network on the first read in the desktop host', async () => {
    const { sync, service } = setUp({ answers: [record(4)] });
    expect(sync.current()).toMatchObject({ version: -1, updatedAt: 0, network: { nodes: [], edges: [] } });
    sync.noteRead();
    sync.noteRead();
    await vi.advanceTimersByTimeAsync(0);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(1);
    expect(service.getRoadNetwork.mock.calls[0]).toEqual([]);
    expect(sync.current()).toEqual({ version: 4, updatedAt: 1004, network: roadFixture });
    expect(JSON.parse(storage.values.get(ROAD_NETWORK_STORAGE_KEY)!)).toEqual(record(4));
  });

  it.each([
    ['a version that is text', JSON.stringify({ ...record(3), version: '3' }), -1],
    ['a network without edges', JSON.stringify({ version: 3, network: { nodes: [] } }), -1],
    ['text that is not JSON', '{', -1],
    ['a good record', JSON.stringify(record(3)), 3],
  ])('starts from a cached record unless it has %s', async (_name, stored, version) => {
    const { sync, service } = setUp({ stored, answers: [{ unchanged: true }] });
    expect(sync.current().version).toBe(version);
    await sync.refresh();
    expect(service.getRoadNetwork.mock.calls[0]).toEqual(version >= 0 ? [version] : []);
  });

  it('keeps everything when the service says the version is current, and checks again in 15 minutes', async () => {
    const { sync, service } = setUp({ stored: JSON.stringify(record(3)), answers: [{ unchanged: true }] });
    const before = sync.current();
    expect(await sync.refresh()).toBe(true);
    expect(sync.current()).toBe(before);
    expect(storage.writes).toEqual([]);
    expect(changes).toEqual([]);
    await vi.advanceTimersByTimeAsync(15 * MINUTE - 1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
    expect(service.getRoadNetwork.mock.calls[1]).toEqual([3]);
  });

  it.each([
    ['a payload without a valid network', { version: 5, network: { nodes: {} } }, 'bad road network payload'],
    ['a payload without a version', { network: roadFixture }, 'bad road network payload'],
    ['a failed request', new Error('GET /map/roads failed (503)'), 'GET /map/roads failed (503)'],
  ])('keeps the old network after %s and retries in 30 seconds', async (_name, answer, message) => {
    const { sync, service } = setUp({
      stored: JSON.stringify(record(3)),
      answers: [answer, { unchanged: true }],
    });
    expect(await sync.refresh()).toBe(false);
    expect(sync.current().version).toBe(3);
    expect(warn).toHaveBeenCalledWith('[roads] refresh failed', expect.objectContaining({ message }));
    await vi.advanceTimersByTimeAsync(30_000 - 1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['the service answer', 'answers'],
    ['the cached copy', 'stored'],
  ])('takes %s without its broken records and caches only what it kept', async (_name, where) => {
    const broken = {
      version: 7,
      updatedAt: 1,
      network: { ...roadFixture, nodes: [...roadFixture.nodes, null, { id: 999, x: 1e12, y: 0 }], places: 'x' },
    };
    const { sync } = setUp(where === 'stored' ? { stored: JSON.stringify(broken) } : { answers: [broken] });
    if (where === 'answers') expect(await sync.refresh()).toBe(true);
    const { network, version } = sync.current();
    expect(version).toBe(7);
    expect(network.nodes).toEqual(roadFixture.nodes);
    expect(network.places).toBeUndefined();
    if (where === 'answers') {
      const cached = JSON.parse(storage.read(ROAD_NETWORK_STORAGE_KEY)!);
      expect(cached.network.nodes).toEqual(roadFixture.nodes);
    }
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('dropped 2 nodes, 1 places'));
  });

  it('shares one request between announcements that arrive while it is in flight, and fetches in full', async () => {
    const { sync, service } = setUp({ stored: JSON.stringify(record(3)) });
    const answer = deferred<unknown>();
    service.getRoadNetwork.mockReturnValue(answer.promise);
    sync.roadsChanged();
    sync.roadsChanged();
    const third = sync.refresh();
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(1);
    expect(service.getRoadNetwork.mock.calls[0]).toEqual([]);
    answer.resolve(record(4));
    expect(await third).toBe(true);
    expect(sync.current().version).toBe(4);
  });

  it('keeps a single timer: a refresh in between moves the next one', async () => {
    const { sync, service } = setUp({ answers: [record(1), { unchanged: true }] });
    await sync.refresh();
    await vi.advanceTimersByTimeAsync(5 * MINUTE);
    await sync.refresh();
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(15 * MINUTE - 1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(3);
  });

  it('in a browser fetches nothing until the live map opens the network, and ignores announcements', async () => {
    const { sync, service } = setUp({ inHost: false, answers: [record(2), { unchanged: true }] });
    sync.noteRead();
    sync.roadsChanged();
    expect(await sync.refresh()).toBe(false);
    expect(service.getRoadNetwork).not.toHaveBeenCalled();
    sync.open();
    await vi.advanceTimersByTimeAsync(0);
    expect(sync.current().version).toBe(2);
    // Once wanted, the timer chain keeps the network current.
    await vi.advanceTimersByTimeAsync(15 * MINUTE);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
    sync.roadsChanged();
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
  });

  it('applies a record the page holds unless it is the very network already in use', () => {
    const { sync } = setUp();
    const saved = record(6);
    sync.apply(saved);
    sync.apply({ ...saved });
    expect(storage.writes).toHaveLength(1);
    expect(changes).toHaveLength(1);
    sync.apply({ ...saved, network: { ...roadFixture } });
    expect(storage.writes).toHaveLength(2);
  });

  it('replaces the copy in memory when storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const sync = createRoadNetworkSync({
      service: { getRoadNetwork: vi.fn() },
      storage: localTextStore,
      inHost: () => true,
      onChange: () => {},
    });
    sync.apply(record(8));
    expect(sync.current().version).toBe(8);
  });
});
