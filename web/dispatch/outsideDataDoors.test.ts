// @vitest-environment node
// Every door by which outside data reaches the map and dispatch, fed random records, some well formed and most
// broken the ways outside data breaks: whatever a door admits, its readers draw, test and word without throwing,
// and every position admitted lies on the map.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import demoRoads from '../../test/service/demo/roads.json';
import { brokenValue, pick } from '../map/fixtures/brokenRecords';
import { seededRandom } from '../map/fixtures/seededRandom';
import { readCorners, previewSquare } from '../map/areasEditor/previewView';
import { MAP_SIZE, isMapPoint } from '../map/mapBounds';
import { nearAreaText, nearestRegion, pointInPolygon, type MapAreas } from '../map/mapAreas';
import { admitMapAreas } from '../map/mapAreasDoor';
import { alertAnchor, readRoadAlerts } from '../map/roadAlerts';
import { affectedEdges, alertCosts, edgeAlerts } from '../map/roadAlertModel';
import { buildRoadGraph } from '../map/roadGraph';
import type { RoadNetwork } from '../map/roadNetwork';
import type { Frame } from '../voice/realtime/fields';
import { callPosition, civilianPosition, playerPosition, qrrPosition } from '../voice/realtime/feedPositions';
import { nextLostSignals, playerKey, playerName } from '../voice/realtime/mapFeed';
import { createMapFeedDoor } from '../voice/realtime/mapFeedDoor';
import {
  callAgeText,
  callColor,
  callKind,
  callLocation,
  isEligible,
  isFreshCall,
  respondingStatusText,
  teamLabel,
  translateCallText,
  visibleCalls,
} from './cadCallHelpers';

const RECORDS = 150;
const t = (key: string, params?: Record<string, unknown>) => `${key}${JSON.stringify(params ?? {})}`;

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => warn.mockRestore());

/** A generator of one seed: a value broken about as often as `breakage` says, else what `good` makes. */
function maker(seed: number) {
  const random = seededRandom(seed);
  const breakage = seed % 4 === 0 ? 0 : random() * 0.5;
  const maybe = (good: () => unknown) => (random() < breakage ? brokenValue(random) : good());
  const coordinate = () => maybe(() => random() * MAP_SIZE);
  const point = () => maybe(() => [coordinate(), coordinate()]);
  const listOf = (good: () => unknown, most: number) =>
    maybe(() => Array.from({ length: Math.floor(random() * most) }, () => maybe(good)));
  return { random, maybe, coordinate, point, listOf };
}

const onTheMap = (position: { x: number; y: number } | null) =>
  position === null || isMapPoint([position.x, position.y]);

function randomAreas(seed: number): unknown {
  const { maybe, point, listOf, random } = maker(seed);
  const area = (i: number) => ({
    id: maybe(() => i),
    name: maybe(() => `Área ${i}`),
    corners: listOf(point, 8),
    ...Object.fromEntries(
      ['label', 'team', 'color', 'text', 'exitText', 'audioEntrance', 'audioExit'].map((key) => [
        key,
        maybe(() => key),
      ]),
    ),
  });
  return maybe(() => ({
    regions: listOf(() => area(Math.floor(random() * 100)), 12),
    zones: listOf(() => area(Math.floor(random() * 100)), 12),
  }));
}

function randomMapFrame(seed: number): Frame {
  const { maybe, coordinate, point, listOf, random } = maker(seed);
  const name = () => maybe(() => `Nombre ${Math.floor(random() * 20)}:${Math.floor(random() * 20)}`);
  return {
    players: listOf(
      () => ({
        Player: name(),
        Team: maybe(() => pick(random, ['police', 'ems', 'Fire', 'civ'])),
        Location: maybe(() => ({
          LocationX: coordinate(),
          LocationY: coordinate(),
          LocationZ: coordinate(),
        })),
      }),
      30,
    ),
    alarms: listOf(
      () => ({
        CallNumber: maybe(() => Math.floor(random() * 1000)),
        Team: maybe(() => pick(random, ['police', 'sheriff', 'fire', 'dot', 'ems', 'all'])),
        EligibleTeams: listOf(() => pick(random, ['police', 'fire']), 3),
        Description: maybe(() => pick(random, ['Robbery at %playerName%', 'Vehicle fire', 'Shots fired'])),
        Position: maybe(() => [maybe(() => String(random() * MAP_SIZE)), coordinate()]),
        PositionDescriptor: maybe(() => 'near Puerto'),
        Caller: maybe(() => 5),
        StartedAt: maybe(() => 1_700_000_000 + random() * 1000),
        Players: listOf(name, 4),
      }),
      20,
    ),
    civilians: listOf(
      () => ({ id: maybe(() => 'c'), x: coordinate(), y: coordinate(), Location: point() }),
      10,
    ),
    qrrs: listOf(() => ({ userId: name(), x: coordinate(), y: coordinate(), radius: coordinate() }), 5),
    hidden: listOf(name, 5),
  };
}

function randomAlerts(seed: number): unknown[] {
  const { maybe, point, listOf, random } = maker(seed);
  const alerts = listOf(
    () => ({
      id: maybe(() => `a${Math.floor(random() * 50)}`),
      kind: maybe(() => pick(random, ['crash', 'closure', 'works', 'oil', 'tree', 'nonsense'])),
      shape: maybe(() => pick(random, ['point', 'section', 'zone'])),
      points: listOf(point, 6),
      edges: listOf(() => Math.floor(random() * 80), 4),
      blocks: maybe(() => pick(random, ['none', 'slow', 'closed'])),
      since: maybe(() => 0),
      expiresAt: maybe(() => Date.now() + 60_000),
    }),
    10,
  );
  return Array.isArray(alerts) ? alerts : [];
}

const seeds = Array.from({ length: RECORDS }, (_, seed) => seed);
const demoGraph = buildRoadGraph(demoRoads as RoadNetwork);

describe('the doors of outside data under random and broken records', () => {
  it.each(seeds)('areas %i: what the door admits is drawn, tested and worded', (seed) => {
    const admitted: MapAreas = admitMapAreas(randomAreas(seed), 'fuzz') ?? { regions: [], zones: [] };
    const random = seededRandom(seed + 5000);
    for (const area of [...admitted.regions, ...admitted.zones]) {
      expect(area.corners.every(isMapPoint)).toBe(true);
      const corners = readCorners(area.corners);
      expect(corners).not.toBeNull();
      previewSquare(corners!, 1);
    }
    for (let i = 0; i < 10; i++) {
      const [x, y] = [random() * MAP_SIZE, random() * MAP_SIZE];
      for (const zone of admitted.zones) pointInPolygon(x, y, zone.corners);
      nearestRegion(admitted.regions, x, y);
      nearAreaText(admitted.regions, x, y);
    }
  });

  it.each(seeds)('map feed %i: what the door admits is placed, listed and worded', (seed) => {
    const frame = randomMapFrame(seed);
    const door = createMapFeedDoor();
    // A corrupt list is none: the store keeps what it had, which the door admitted before.
    const players = door.admit('players', frame.players, playerPosition) ?? [];
    const calls = door.admit('calls', frame.alarms, callPosition) ?? [];
    const civilians = door.admit('civilians', frame.civilians, civilianPosition) ?? [];
    const qrrs = door.admit('qrrs', frame.qrrs, qrrPosition) ?? [];
    expect(players.every((player) => onTheMap(playerPosition(player)))).toBe(true);
    expect(calls.every((call) => onTheMap(callPosition(call)))).toBe(true);
    expect(civilians.every((civilian) => onTheMap(civilianPosition(civilian)))).toBe(true);
    expect(qrrs.every((qrr) => onTheMap(qrrPosition(qrr)))).toBe(true);

    const earlier = door.admit('players', randomMapFrame(seed + 1).players, playerPosition) ?? [];
    const hidden = Array.isArray(frame.hidden)
      ? frame.hidden.filter((key) => typeof key === 'string')
      : undefined;
    const lost = nextLostSignals([], earlier, players, hidden, 1000);
    expect(lost.every((entry) => isMapPoint([entry.x, entry.y]))).toBe(true);
    nextLostSignals(lost, players, [], undefined, 2000);
    for (const player of players) [playerKey(player), playerName(player)];

    const regions = admitMapAreas(randomAreas(seed), 'fuzz')?.regions ?? [];
    const areas = { nearArea: (x: number, y: number) => nearAreaText(regions, x, y) };
    for (const team of ['police', null, 'fire'])
      for (const call of visibleCalls(calls, { teamOnly: team !== null, team })) {
        callColor(callKind(call), call.Team);
        teamLabel(call.Team, call.CallNumber);
        isEligible(call, team);
        callLocation(call, areas);
        translateCallText(call.Description);
        callAgeText(t, call, 1_700_000_500);
        isFreshCall(call, 1_700_000_500, 180);
        respondingStatusText(t, call);
      }
  });

  it.each(seeds)('road alerts %i: what the reader admits is anchored and laid on the roads', (seed) => {
    const alerts = readRoadAlerts(randomAlerts(seed));
    for (const alert of alerts) {
      expect(alert.points.every((point) => isMapPoint([point[0], point[1]]))).toBe(true);
      alertAnchor(alert);
      affectedEdges(demoGraph, alert);
    }
    alertCosts(demoGraph, edgeAlerts(demoGraph, alerts));
  });
});
