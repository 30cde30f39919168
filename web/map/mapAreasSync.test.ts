// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { portAreas } from './fixtures/mapAreasFixture';
import { deferred, memoryTextStore } from './fixtures/memoryTextStore';
import { MAP_AREAS_STORAGE_KEY, type MapAreas } from './mapAreas';
import { createMapAreasSync } from './mapAreasSync';

const areas = portAreas;

let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function setUp(stored: string | null, answers: unknown[]) {
  const storage = memoryTextStore(stored === null ? {} : { [MAP_AREAS_STORAGE_KEY]: stored });
  const service = {
    getMapAreas: vi.fn(() => {
      const answer = answers.length > 1 ? answers.shift() : answers[0];
      return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
    }),
  };
  const changes: MapAreas[] = [];
  const sync = createMapAreasSync(service, storage, (next) => changes.push(next));
  return { sync, service, storage, changes };
}

describe('map areas sync', () => {
  it.each([
    ['zones missing', JSON.stringify({ regions: areas.regions }), 0],
    ['damaged text', '{"regions":', 0],
    ['a good copy', JSON.stringify(areas), 1],
  ])('starts from the stored copy unless it has %s', (_name, stored, regionCount) => {
    const { sync } = setUp(stored, []);
    expect(sync.current().regions).toHaveLength(regionCount);
  });

  it('starts the first refresh on the first read only', async () => {
    const { sync, service, changes } = setUp(null, [areas]);
    sync.noteRead();
    sync.noteRead();
    await vi.advanceTimersByTimeAsync(0);
    expect(service.getMapAreas).toHaveBeenCalledTimes(1);
    expect(changes).toEqual([areas]);
  });

  it('does not rewrite the copy when the service answers the same document', async () => {
    const { sync, storage, changes } = setUp(JSON.stringify(areas), [JSON.parse(JSON.stringify(areas))]);
    expect(await sync.refresh()).toBe(true);
    expect(storage.writes).toEqual([]);
    expect(changes).toEqual([]);
  });

  it('retries 30 seconds after a failure and refreshes 15 minutes after a success', async () => {
    const { sync, service, storage } = setUp(null, [{ regions: [] }, areas]);
    expect(await sync.refresh()).toBe(false);
    expect(warn).toHaveBeenCalledWith(
      '[areas] refresh failed',
      expect.objectContaining({ message: 'bad areas payload' }),
    );
    await vi.advanceTimersByTimeAsync(30_000);
    expect(service.getMapAreas).toHaveBeenCalledTimes(2);
    expect(JSON.parse(storage.values.get(MAP_AREAS_STORAGE_KEY)!)).toEqual(areas);
    await vi.advanceTimersByTimeAsync(15 * 60_000 - 1);
    expect(service.getMapAreas).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.getMapAreas).toHaveBeenCalledTimes(3);
  });

  it('lets concurrent callers share one request', async () => {
    const { sync, service } = setUp(null, []);
    const answer = deferred<unknown>();
    service.getMapAreas.mockReturnValue(answer.promise);
    const both = [sync.refresh(), sync.refresh()];
    expect(service.getMapAreas).toHaveBeenCalledTimes(1);
    answer.resolve(areas);
    expect(await Promise.all(both)).toEqual([true, true]);
  });

  describe('removing an area', () => {
    const both: MapAreas = {
      regions: [{ id: 1, name: 'Puerto', corners: [] }],
      zones: [{ ...zoneOf(2), name: 'Hospital' }, zoneOf(3)],
    };

    it('drops it from the lists and the copy at once, stamped with the time', () => {
      vi.setSystemTime(Date.UTC(2026, 11, 16, 5));
      const { sync, storage, changes } = setUp(JSON.stringify(both), []);
      sync.remove(2);
      const left = { regions: both.regions, zones: [zoneOf(3)], updatedAt: Date.UTC(2026, 11, 16, 5) };
      expect(sync.current()).toEqual(left);
      expect(changes).toEqual([left]);
      expect(JSON.parse(storage.values.get(MAP_AREAS_STORAGE_KEY)!)).toEqual(left);
    });

    it("asks again when the answer in flight was asked for before the removal, then takes the service's lists", async () => {
      const { sync, service } = setUp(JSON.stringify(both), []);
      const stale = deferred<unknown>();
      service.getMapAreas.mockReturnValueOnce(stale.promise).mockResolvedValueOnce(both);
      const refreshed = sync.refresh();
      sync.remove(2);
      stale.resolve(both);
      await vi.advanceTimersByTimeAsync(0);
      // The second answer still holds the area: the service is what the lists follow.
      expect(await refreshed).toBe(true);
      expect(service.getMapAreas).toHaveBeenCalledTimes(2);
      expect(sync.current()).toEqual(both);
    });
  });
});

function zoneOf(id: number) {
  return {
    id,
    name: 'Zona ' + id,
    label: '',
    team: '',
    color: '',
    text: 'Entras',
    exitText: '',
    audioEntrance: '',
    audioExit: '',
    corners: [],
  };
}
