// The bodycams pop-out: the bodycam grid over the main window's last list of sharers, watched through the
// pop-out's own viewer connection.
import { BodycamContextProvider } from '../../bodycam/BodycamProvider';
import { BodycamGrid } from '../../bodycam/BodycamGrid';
import { MapDataProvider, type MapData } from '../../map/live/mapData';
import { emptyBodycamsFeed } from './popoutFeeds';
import { PopoutFrame } from './PopoutFrame';
import { createPopoutView } from './popoutView';
import { closeThisPopout } from '../../foundation/popout/popoutWindows';

const none = () => [];
const no = () => false;
const inert = () => undefined;

export function PopoutBodycamsWindow() {
  const { feed, bodycam } = createPopoutView('bodycams', emptyBodycamsFeed(), (snapshot) => snapshot);
  const data: MapData = {
    players: none,
    alarms: none,
    civilians: none,
    lostSignals: none,
    profileNames: () => ({}),
    qrrs: none,
    roadAlerts: none,
    dutyStatuses: () => ({}),
    bodycamSharers: () => feed().sharers,
    canViewBodycams: () => feed().canView,
    canViewCivilians: no,
    teamCallsOnly: no,
    subscribe: inert,
    unsubscribe: inert,
    refresh: inert,
  };
  return (
    <PopoutFrame kind="bodycams">
      <BodycamContextProvider value={bodycam}>
        <MapDataProvider data={data}>
          <BodycamGrid embedded onClose={() => void closeThisPopout()} />
        </MapDataProvider>
      </BodycamContextProvider>
    </PopoutFrame>
  );
}
