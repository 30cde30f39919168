// Routing across a 20,000-point grid. Run with `npx vitest bench map/bench`;
// the suite (`vitest run`) does not pick it up. Besides vitest's table it
// prints the 95th percentile of single trips for each case, the figure the
// router is held to, and what building the graph and the router's tables for
// it costs once. Building the graph of a fresh copy of the network is
// measured on its own too, and so are the trips with their manoeuvres built
// against the same trips without them.
import { bench, describe } from 'vitest';
import { findRoute, findRoutePath, type AlertCosts } from '../findRoute';
import { roadLandmarks } from '../landmarks';
import { buildRoadGraph } from '../roadGraph';
import { syntheticGrid } from './syntheticGrid';

const SIDE = 142;
const SPACING_PX = 60;
const network = syntheticGrid(SIDE, SPACING_PX);
const graphStarted = performance.now();
const graph = buildRoadGraph(network);
const landmarksStarted = performance.now();
roadLandmarks(graph);
const buildMs = { graph: landmarksStarted - graphStarted, landmarks: performance.now() - landmarksStarted };
console.log(
  `built once: graph ${buildMs.graph.toFixed(0)} ms, ` +
    `search tables and landmarks ${buildMs.landmarks.toFixed(0)} ms`,
);

// A fixed pseudo-random list of trips and alerts, so every run measures the same work.
let seed = 12345;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const extent = (SIDE - 1) * SPACING_PX;
const trips = Array.from({ length: 200 }, () => ({
  origin: { x: random() * extent, y: random() * extent, heading: random() * 360 },
  dest: { x: random() * extent, y: random() * extent },
}));

/** Closed and slow roads on random edges, each over its whole length. */
function randomAlerts(count: number): AlertCosts {
  const alerts = new Map<number, { cost: number; from: number; to: number }>();
  while (alerts.size < count) {
    const edge = network.edges[Math.floor(random() * network.edges.length)];
    alerts.set(edge.id, { cost: random() < 0.5 ? 1800 : 45, from: 0, to: SPACING_PX });
  }
  return alerts;
}

function percentile(values: number[], share: number): number {
  const sorted = [...values].sort((p, q) => p - q);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

const WARMUP = trips.length;
const MEASURED = 2 * trips.length;

const cases: [string, AlertCosts | undefined][] = [
  ['no alert map', undefined],
  ['an empty alert map', new Map()],
  ['20 alerts', randomAlerts(20)],
  ['200 alerts', randomAlerts(200)],
];

describe(`buildRoadGraph on a ${SIDE}×${SIDE} grid`, () => {
  // The graph is kept per network object, so every build gets a new one.
  bench('building the graph', () => void buildRoadGraph({ ...network }), {
    iterations: 10,
    warmupIterations: 2,
    time: 0,
    warmupTime: 0,
  });
});

describe(`findRoute on a ${SIDE}×${SIDE} grid`, () => {
  for (const [name, alerts] of cases) {
    const durations: number[] = [];
    let next = 0;
    bench(
      `one random trip, ${name}`,
      () => {
        const trip = trips[next++ % trips.length];
        const started = performance.now();
        findRoute(network, trip.origin, trip.dest, alerts);
        durations.push(performance.now() - started);
        // Hooks do not run around benchmarks, so the last iteration reports.
        if (durations.length === WARMUP + MEASURED) {
          const measured = durations.slice(WARMUP);
          console.log(
            `random trips, ${name}: p50 ${percentile(measured, 0.5).toFixed(2)} ms, ` +
              `p95 ${percentile(measured, 0.95).toFixed(2)} ms over ${measured.length} trips`,
          );
        }
      },
      { iterations: MEASURED, warmupIterations: WARMUP, time: 0, warmupTime: 0 },
    );
  }
});

describe(`findRoute with and without manoeuvres on a ${SIDE}×${SIDE} grid`, () => {
  // Each iteration times the same trip both ways, so a busy machine weighs on
  // both alike. The order changes with each round of trips, so every trip is
  // measured once each way round and neither always pays for the garbage the
  // other left.
  const withoutManeuvers: number[] = [];
  const withManeuvers: number[] = [];
  let next = 0;
  const timed = (run: () => unknown) => {
    const started = performance.now();
    run();
    return performance.now() - started;
  };
  bench(
    'one random trip, route alone and with its manoeuvres',
    () => {
      const trip = trips[next % trips.length];
      const round = Math.floor(next++ / trips.length);
      const alone = () => withoutManeuvers.push(timed(() => findRoutePath(network, trip.origin, trip.dest)));
      const guided = () => withManeuvers.push(timed(() => findRoute(network, trip.origin, trip.dest)));
      if (round % 2 === 0) {
        alone();
        guided();
      } else {
        guided();
        alone();
      }
      if (withManeuvers.length === WARMUP + MEASURED) {
        const p95Without = percentile(withoutManeuvers.slice(WARMUP), 0.95);
        const p95With = percentile(withManeuvers.slice(WARMUP), 0.95);
        console.log(
          `random trips without manoeuvres: p95 ${p95Without.toFixed(2)} ms; ` +
            `with manoeuvres: p95 ${p95With.toFixed(2)} ms (${(p95With / p95Without).toFixed(2)}×) ` +
            `over ${MEASURED} trips`,
        );
      }
    },
    { iterations: MEASURED, warmupIterations: WARMUP, time: 0, warmupTime: 0 },
  );
});
