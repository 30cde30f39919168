// The map pop-out: the live map over the main window's last snapshot, with bodycam video in the player cards
// through the pop-out's own viewer connection. Roads and areas come from the copies every page keeps.
import { BodycamContextProvider } from '../../bodycam/BodycamProvider';
import type { MapData } from '../../map/live/mapData';
import { MapDataProvider } from '../../map/live/mapData';
import { MapView } from '../../map/live/MapView';
import { MapAreasProvider } from '../../map/mapAreasStore';
import { RoadNetworkProvider } from '../../map/roadNetworkStore';
import { emptyMapFeed } from './popoutFeeds';
import { PopoutFrame } from './PopoutFrame';
import { createPopoutView } from './popoutView';
import { closeThisPopout } from '../../foundation/popout/popoutWindows';

const inert = () => undefined;

export function PopoutMapWindow() {
  const { feed, bodycam } = createPopoutView('map', emptyMapFeed(), (snapshot) => ({
    canView: snapshot.canViewBodycams,
    token: snapshot.bodycamToken,
    url: snapshot.bodycamUrl,
  }));
  const data: MapData = {
    players: () => feed().players,
    alarms: () => feed().alarms,
    civilians: () => feed().civilians,
    lostSignals: () => feed().lostSignals,
    profileNames: () => feed().profileNames,
    qrrs: () => feed().qrrs,
    roadAlerts: () => feed().roadAlerts,
    dutyStatuses: () => feed().dutyStatuses,
    bodycamSharers: () => feed().bodycamSharers,
    canViewBodycams: () => feed().canViewBodycams,
    canViewCivilians: () => feed().canViewCivilians,
    teamCallsOnly: () => feed().teamCallsOnly,
    subscribe: inert,
    unsubscribe: inert,
    refresh: inert,
  };
  return (
    <PopoutFrame kind="map">
      <RoadNetworkProvider>
        <MapAreasProvider>
          <BodycamContextProvider value={bodycam}>
            <MapDataProvider data={data}>
              <MapView embedded onClose={() => void closeThisPopout()} />
            </MapDataProvider>
          </BodycamContextProvider>
        </MapAreasProvider>
      </RoadNetworkProvider>
    </PopoutFrame>
  );
}
