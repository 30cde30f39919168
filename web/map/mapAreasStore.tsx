// The map's regions and zones as reactive lists for the views, with the
// geometry helpers bound to the current regions.
import { createContext, createSignal, onCleanup, useContext, type ParentProps } from 'solid-js';
import { nearAreaText, nearestRegion, pointInPolygon, type MapArea, type MapRegion } from './mapAreas';
import { createMapAreasSync } from './mapAreasSync';
import { apiClient } from '../foundation/api/apiClient';
import type { MapAreasService } from './mapService';
import { localTextStore, type TextStore } from '../foundation/textStore';

export interface MapAreasStore {
  mapRegions(): MapRegion[];
  mapZones(): MapArea[];
  refreshMapAreas(): Promise<boolean>;
  /** Takes a deleted area out of both lists at once; the next refresh brings the service's own lists. */
  removeMapArea(id: MapRegion['id']): void;
  pointInPolygon: typeof pointInPolygon;
  nearestRegion(x: number, y: number): MapRegion | null;
  nearArea(x: number, y: number): string | null;
}

export function createMapAreasStore(
  service: MapAreasService,
  storage: TextStore = localTextStore,
): MapAreasStore {
  const sync = createMapAreasSync(service, storage, (next) => setAreas(next));
  const [areas, setAreas] = createSignal(sync.current());
  onCleanup(() => sync.dispose());
  const read = () => {
    sync.noteRead();
    return areas();
  };
  return {
    mapRegions: () => read().regions,
    mapZones: () => read().zones,
    refreshMapAreas: () => sync.refresh(),
    removeMapArea: (id) => sync.remove(id),
    pointInPolygon,
    nearestRegion: (x, y) => nearestRegion(read().regions, x, y),
    nearArea: (x, y) => nearAreaText(read().regions, x, y),
  };
}

const MapAreasContext = createContext<MapAreasStore>();

export function MapAreasProvider(props: ParentProps<{ service?: MapAreasService }>) {
  const store = createMapAreasStore(props.service ?? apiClient);
  return <MapAreasContext.Provider value={store}>{props.children}</MapAreasContext.Provider>;
}

export function useMapAreas(): MapAreasStore {
  const store = useContext(MapAreasContext);
  if (!store) throw new Error('useMapAreas must be used inside a MapAreasProvider');
  return store;
}
