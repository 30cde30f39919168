// The live map on a provider with known players, a group, calls and a unit responding to one, mounted over the
// page it is evaluated in at 1000 × 700 in its top left corner, for the live-map suite to photograph. The road
// network and the map areas come from the service through the real stores.
import { downloadTilePackage } from '../../../web/map/mapTileCache';
import { fixedMapData } from '../../../web/map/fixtures/mapDataFixture';
import type { Frame } from '../../../web/voice/realtime/fields';
import { mountLiveMap } from './mountLiveMap';

const player = (id: string, team: string, x: number, y: number): Frame => ({
  Player: `${id.toUpperCase()} name:${id}`,
  Team: team,
  Callsign: `1-${id}`,
  Location: { LocationX: x, LocationY: y },
});

const deskPlayers = [
  player('a', 'police', 2000, 3000),
  // 20 map units apart: one marker at every zoom the suite uses before it zooms in.
  player('c', 'sheriff', 3500, 2000),
  player('d', 'fire', 3520, 2000),
  // On the road network of the fixture, responding to call 7.
  player('r', 'sheriff', 0, 100),
];

const deskCalls = [
  {
    CallNumber: 7,
    Team: 'all',
    Description: 'A bridge has collapsed',
    Position: [200, 200],
  },
  {
    CallNumber: 8,
    Team: 'all',
    Description: 'A bridge has collapsed',
    Position: [4000, 4000],
  },
];

const data = fixedMapData({
  players: () => deskPlayers,
  alarms: () => deskCalls,
  dutyStatuses: () => ({
    u9: { userId: 'u9', robloxId: 'R', status: 'Responding to call #7' },
  }),
});

const mount = () => void mountLiveMap(data);

Object.assign(window, {
  liveMapDesk: {
    mount,
    downloadTiles: downloadTilePackage,
    players: deskPlayers,
    calls: deskCalls,
  },
});
