// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createCachedRoadNetworkReader } from './cachedRoadNetwork';
import { memoryTextStore } from './fixtures/memoryTextStore';
import { roadFixture } from './fixtures/roadFixture';
import { ROAD_NETWORK_STORAGE_KEY } from './roadNetwork';

const entry = (version: number, nodes = roadFixture.nodes) =>
  JSON.stringify({ version, updatedAt: 0, network: { ...roadFixture, nodes } });

describe('cached road network reader', () => {
  it('reads the entry once and keeps the same copy until the main page reports another version', () => {
    const storage = memoryTextStore({ [ROAD_NETWORK_STORAGE_KEY]: entry(3) });
    const reader = createCachedRoadNetworkReader(storage);
    const first = reader.read();
    expect(first.nodes).toHaveLength(roadFixture.nodes.length);
    storage.values.set(ROAD_NETWORK_STORAGE_KEY, entry(4, []));
    expect(reader.read()).toBe(first);
    reader.sync(3);
    reader.sync(undefined);
    expect(reader.read()).toBe(first);
    reader.sync(4);
    expect(reader.read().nodes).toEqual([]);
  });

  it('keeps its copy when the entry read again holds the same version', () => {
    const storage = memoryTextStore({ [ROAD_NETWORK_STORAGE_KEY]: entry(3) });
    const reader = createCachedRoadNetworkReader(storage);
    const first = reader.read();
    reader.sync(5);
    expect(reader.read()).toBe(first);
  });

  it.each([
    ['missing', null],
    ['damaged', '{"version":1,"network":'],
  ])('gives the empty network when the entry is %s', (_name, text) => {
    const storage = memoryTextStore(text === null ? {} : { [ROAD_NETWORK_STORAGE_KEY]: text });
    expect(createCachedRoadNetworkReader(storage).read()).toEqual({ v: 1, nodes: [], edges: [] });
  });
});
