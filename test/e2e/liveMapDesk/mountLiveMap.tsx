// Mounts the live map on `data` over the page, at 1000 × 700 in its top left corner, with the real road network
// and map areas stores (their data comes from the service); answers the function that removes it again.
import { render } from 'solid-js/web';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { MapAreasProvider } from '../../../web/map/mapAreasStore';
import { MapDataProvider, type MapData } from '../../../web/map/live/mapData';
import { MapView } from '../../../web/map/live/MapView';
import { RoadNetworkProvider } from '../../../web/map/roadNetworkStore';

export function mountLiveMap(data: MapData): () => void {
  const place = document.createElement('div');
  Object.assign(place.style, {
    position: 'fixed',
    left: '0',
    top: '0',
    width: '1000px',
    height: '700px',
    zIndex: '2147483647',
  });
  document.body.append(place);
  const dispose = render(
    () => (
      <I18nProvider>
        <RoadNetworkProvider>
          <MapAreasProvider>
            <MapDataProvider data={data}>
              <MapView />
            </MapDataProvider>
          </MapAreasProvider>
        </RoadNetworkProvider>
      </I18nProvider>
    ),
    place,
  );
  return () => {
    dispose();
    place.remove();
  };
}
