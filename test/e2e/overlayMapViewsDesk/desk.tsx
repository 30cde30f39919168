// The overlay's mini map and GPS view over the page they are evaluated in, fed recorded "overlay:map" and
// "overlay:gps" payloads by a fake main window, with the shared road fixture as the cached road network: the
// mini map at 320 × 280 in the top left corner, the GPS view at 440 × 220 below it.
import { Dynamic, render } from 'solid-js/web';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { roadFixture } from '../../../web/map/fixtures/roadFixture';
import { ROAD_NETWORK_STORAGE_KEY } from '../../../web/map/roadNetwork';
import { gpsOverlayView } from '../../../web/overlay/gpsOverlayView';
import { miniMapView } from '../../../web/overlay/miniMapView';
import { overlayEvents } from '../../../web/overlay/overlayEventBus';
import { createFakeBus } from '../../../web/shell/fakeShell';
import { setShellForTests } from '../../../web/shell/shell';
import gpsPayload from './gpsPayload.json';
import mapPayload from './mapPayload.json';

const boxes = {
  map: { left: 0, top: 0, width: 320, height: 280 },
  gps: { left: 0, top: 300, width: 440, height: 220 },
};

function place(box: { left: number; top: number; width: number; height: number }) {
  const element = document.createElement('div');
  Object.assign(element.style, {
    position: 'fixed',
    left: `${box.left}px`,
    top: `${box.top}px`,
    width: `${box.width}px`,
    height: `${box.height}px`,
    zIndex: '2147483647',
  });
  document.body.append(element);
  return element;
}

async function mount() {
  localStorage.setItem('tolvo-locale', 'en');
  localStorage.setItem(
    ROAD_NETWORK_STORAGE_KEY,
    JSON.stringify({ version: gpsPayload.roadVersion, updatedAt: 0, network: roadFixture }),
  );
  const bus = createFakeBus();
  const main = bus.window('main');
  setShellForTests(bus.window('overlay-hud'));
  for (const [view, box] of [
    [miniMapView, boxes.map],
    [gpsOverlayView, boxes.gps],
  ] as const)
    render(
      () => (
        <I18nProvider>
          <Dynamic component={view} />
        </I18nProvider>
      ),
      place(box),
    );
  // The listeners are in place once the views' first microtasks ran.
  await new Promise((resolve) => setTimeout(resolve, 0));
  const startedAt = Math.floor(Date.now() / 1000);
  await main.emit(overlayEvents.map, {
    ...mapPayload,
    alarms: mapPayload.alarms.map((call) => ({ ...call, StartedAt: startedAt })),
  });
  await main.emit(overlayEvents.gps, gpsPayload);
}

Object.assign(window, { overlayMapViewsDesk: { mount, boxes, mapPayload, gpsPayload } });
