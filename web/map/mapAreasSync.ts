// Keeps the map areas current: the last copy from local storage at start, then
// a refresh that only rewrites the copy when the service's answer changed.
import { MAP_AREAS_STORAGE_KEY, type MapAreas, type MapRegion } from './mapAreas';
import { admitMapAreas } from './mapAreasDoor';
import type { MapAreasService } from './mapService';
import { createPeriodicRefresh } from './periodicRefresh';
import type { TextStore } from '../foundation/textStore';

export interface MapAreasSync {
  current(): MapAreas;
  /** A view read the lists: the first read starts the first refresh. */
  noteRead(): void;
  refresh(): Promise<boolean>;
  /** Drops the area with this id from both lists at once, before the service's next answer confirms it. */
  remove(id: MapRegion['id']): void;
  dispose(): void;
}

function readStored(storage: TextStore): { areas: MapAreas; text: string } | null {
  const text = storage.read(MAP_AREAS_STORAGE_KEY);
  if (text === null) return null;
  try {
    const areas = admitMapAreas(JSON.parse(text), 'cached copy');
    return areas && { areas, text };
  } catch {
    return null;
  }
}

export function createMapAreasSync(
  service: MapAreasService,
  storage: TextStore,
  onChange: (areas: MapAreas) => void,
): MapAreasSync {
  const stored = readStored(storage);
  let areas: MapAreas = stored?.areas ?? { regions: [], zones: [] };
  let lastText = stored?.text ?? null;
  let started = false;
  let removals = 0;
  const periodic = createPeriodicRefresh('[areas] refresh failed', () => void refresh());

  function refresh(): Promise<boolean> {
    started = true;
    return periodic.run(async () => {
      // An answer asked for before a removal may still hold the removed area: ask again.
      let answer: unknown;
      let asked: number;
      do {
        asked = removals;
        answer = await service.getMapAreas();
      } while (asked !== removals);
      const admitted = admitMapAreas(answer, 'service answer');
      if (!admitted) throw new Error('bad areas payload');
      const text = JSON.stringify({ regions: admitted.regions, zones: admitted.zones });
      if (text === lastText) return;
      lastText = text;
      areas = { regions: admitted.regions, zones: admitted.zones };
      storage.write(MAP_AREAS_STORAGE_KEY, text);
      onChange(areas);
    });
  }

  // The local copy becomes the changed lists, stamped with this client's time, so the service's next answer
  // replaces them even when it is the document the service sent before.
  function remove(id: MapRegion['id']) {
    removals++;
    areas = {
      regions: areas.regions.filter((region) => region.id !== id),
      zones: areas.zones.filter((zone) => zone.id !== id),
      updatedAt: Date.now(),
    };
    lastText = JSON.stringify(areas);
    storage.write(MAP_AREAS_STORAGE_KEY, lastText);
    onChange(areas);
  }

  return {
    current: () => areas,
    noteRead() {
      if (!started) void refresh();
    },
    refresh,
    remove,
    dispose: () => periodic.cancel(),
  };
}
