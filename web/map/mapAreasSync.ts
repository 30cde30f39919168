// Keeps the map areas current: the last copy from local storage at start, then
// a refresh that only rewrites the copy when the service's answer changed.
import { isMapAreas, MAP_AREAS_STORAGE_KEY, type MapAreas } from './mapAreas';
import type { MapAreasService } from './mapService';
import { createPeriodicRefresh } from './periodicRefresh';
import type { TextStore } from './textStore';

export interface MapAreasSync {
  current(): MapAreas;
  /** A view read the lists: the first read starts the first refresh. */
  noteRead(): void;
  refresh(): Promise<boolean>;
  dispose(): void;
}

function readStored(storage: TextStore): { areas: MapAreas; text: string } | null {
  const text = storage.read(MAP_AREAS_STORAGE_KEY);
  if (text === null) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return isMapAreas(parsed) ? { areas: parsed, text } : null;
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
  const periodic = createPeriodicRefresh('[areas] refresh failed', () => void refresh());

  function refresh(): Promise<boolean> {
    started = true;
    return periodic.run(async () => {
      const answer = await service.getMapAreas();
      if (!isMapAreas(answer)) throw new Error('bad areas payload');
      const text = JSON.stringify(answer);
      if (text === lastText) return;
      lastText = text;
      areas = { regions: answer.regions, zones: answer.zones };
      storage.write(MAP_AREAS_STORAGE_KEY, text);
      onChange(areas);
    });
  }

  return {
    current: () => areas,
    noteRead() {
      if (!started) void refresh();
    },
    refresh,
    dispose: () => periodic.cancel(),
  };
}
