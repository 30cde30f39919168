// The live map for the live-map benchmark: mounted at 1000 × 700 with a given number of players (a fixed spread
// over the map), and a recorder of the page's frame intervals while the benchmark drives the real pointer.
import { fixedMapData } from '../../../web/map/fixtures/mapDataFixture';
import { downloadTilePackage, tiledMap } from '../../../web/map/mapTileCache';
import type { Frame } from '../../../web/voice/realtime/fields';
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

function mount(count: number) {
  dispose?.();
  const players = spread(count);
  dispose = mountLiveMap(fixedMapData({ players: () => players }));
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
    record,
    stop,
    downloadTiles: downloadTilePackage,
    tilesReady: () => tiledMap() !== null,
    tilesShown: () => document.querySelectorAll('[data-tile]').length,
  },
});
