// The live map for the live-map benchmark: mounted at 1000 × 700 with a given number of players (a fixed spread
// over the map), or on the realtime store's own map feed, fed frames in the page; and a recorder of the page's
// frame intervals while the benchmark drives the real pointer.
import { createRoot } from 'solid-js';
import { fixedMapData } from '../../../web/map/fixtures/mapDataFixture';
import { downloadTilePackage, tiledMap } from '../../../web/map/mapTileCache';
import type { Frame } from '../../../web/voice/realtime/fields';
import { createMapSubscription } from '../../../web/voice/realtime/mapSubscription';
import { mountLiveMap } from '../../e2e/liveMapDesk/mountLiveMap';

const TEAMS = ['police', 'sheriff', 'fire', 'dot', 'ems', 'civilian'];

// A fixed pseudo-random spread, the same in every run.
function spread(count: number): Frame[] {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  return Array.from({ length: count }, (_, i) => ({
    Player: `Player ${i}:${i}`,
    Team: TEAMS[i % TEAMS.length],
    Callsign: `${i % 9}-${i}`,
    Location: {
      LocationX: 500 + next() * 4355,
      LocationY: 500 + next() * 4355,
    },
  }));
}

let dispose: (() => void) | null = null;
let feedClock: ReturnType<typeof setInterval> | undefined;

function mount(count: number) {
  unmount();
  const players = spread(count);
  dispose = mountLiveMap(fixedMapData({ players: () => players }));
}

function unmount() {
  clearInterval(feedClock);
  dispose?.();
  dispose = null;
}

// The live map on the realtime store's map feed, which `feed` hands frames as the socket would.
let feed: (frame: Frame) => void = () => {};
function mountFeed() {
  unmount();
  createRoot((disposeRoot) => {
    const map = createMapSubscription({
      send: () => {},
      callMaxAgeS: () => 180,
    });
    feed = (frame) => map.handlers.map({ t: 'map', ...frame });
    const unmountMap = mountLiveMap(
      fixedMapData({
        players: map.mapPlayers,
        alarms: map.mapAlarms,
        lostSignals: map.mapLostSignals,
      }),
    );
    dispose = () => {
      unmountMap();
      disposeRoot();
    };
  });
}

// The feed's pace, a frame a second: `players` players in every frame, or, with `vanishing`, that many in the
// first frame and none after it, as when a game server restarts.
function feedEverySecond(players: number, vanishing: boolean) {
  mountFeed();
  const everyone = spread(players);
  feed({ players: everyone });
  feedClock = setInterval(() => feed({ players: vanishing ? [] : everyone }), 1000);
}

const moved = (players: Frame[], step: number): Frame[] =>
  players.map((player, i) => {
    const at = player.Location as { LocationX: number; LocationY: number };
    return {
      ...player,
      Location: {
        LocationX: at.LocationX + ((step + i) % 7),
        LocationY: at.LocationY,
      },
    };
  });

// Feed frames as the service breaks them: a list that is no list, records that are no records, every position
// off the map, a call list that is no list, half the players broken.
const BROKEN: ((players: Frame[]) => Frame)[] = [
  () => ({ players: 'unavailable' }),
  (players) => ({ players: players.map(() => null) }),
  (players) => ({
    players: players.map((player) => ({
      ...player,
      Location: { LocationX: 1e12, LocationY: 0 },
    })),
  }),
  (players) => ({ players, alarms: { broken: true } }),
  (players) => ({
    players: players.map((player, i) => (i % 2 ? player : { Player: 42, Location: [] })),
  }),
];

// What each frame costs the page, the store's work and the marks' layout, over `frames` frames that move 500
// players, every other one broken when `broken` says so. Answers the p50 and p95 of the good and broken ones.
function frameCosts(frames: number, broken: boolean) {
  mountFeed();
  const everyone = spread(500);
  feed({ players: everyone });
  const costs: { good: number[]; broken: number[] } = { good: [], broken: [] };
  for (let i = 0; i < frames; i++) {
    const isBroken = broken && i % 2 === 1;
    const frame = isBroken
      ? BROKEN[(i >> 1) % BROKEN.length](moved(everyone, i))
      : { players: moved(everyone, i) };
    const started = performance.now();
    feed(frame);
    void document.body.getBoundingClientRect();
    (isBroken ? costs.broken : costs.good).push(performance.now() - started);
  }
  const summary = (values: number[]) =>
    values.length
      ? {
          p50: percentile(values, 50),
          p95: percentile(values, 95),
          count: values.length,
        }
      : null;
  return { good: summary(costs.good), broken: summary(costs.broken) };
}

function percentile(values: number[], p: number) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Frame intervals from `record` until `stop`, which answers their p50, p95 and count.
let intervals: number[] = [];
let recording = false;
function record() {
  intervals = [];
  recording = true;
  let last = performance.now();
  const step = (now: number) => {
    intervals.push(now - last);
    last = now;
    if (recording) requestAnimationFrame(step);
  };
  requestAnimationFrame((now) => {
    last = now;
    requestAnimationFrame(step);
  });
}
function stop() {
  recording = false;
  return {
    p50: percentile(intervals, 50),
    p95: percentile(intervals, 95),
    count: intervals.length,
  };
}

Object.assign(window, {
  liveMapBench: {
    mount,
    unmount,
    feedEverySecond,
    frameCosts,
    record,
    stop,
    downloadTiles: downloadTilePackage,
    tilesReady: () => tiledMap() !== null,
    tilesShown: () => document.querySelectorAll('[data-tile]').length,
  },
});
