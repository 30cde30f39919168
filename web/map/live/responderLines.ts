// The line from a responding unit to its call: along the roads where the router finds a way, else straight.
// Routes are cached per unit position (to 16 px), call and network size, so that a unit moving a little, or a
// redraw, routes nothing again.
import { findRoutePath } from '../findRoute';
import type { Point } from '../roadGeometry';
import type { RoadNetwork } from '../roadNetwork';

const POSITION_STEP_PX = 16;
const CACHE_LIMIT = 300;

interface Spot {
  x: number;
  y: number;
}

export type ResponderLine = (
  network: RoadNetwork,
  from: Spot,
  to: Spot,
  callNumber: number,
) => readonly Point[];

export function createResponderLines(route = findRoutePath): ResponderLine {
  const cache = new Map<string, readonly Point[]>();
  return (network, from, to, callNumber) => {
    const bucket = (value: number) => Math.round(value / POSITION_STEP_PX) * POSITION_STEP_PX;
    const key = `${bucket(from.x)},${bucket(from.y)}|${callNumber}|${network.nodes.length}`;
    const cached = cache.get(key);
    if (cached) return cached;
    const found = network.nodes.length > 0 ? route(network, from, to) : null;
    const line: readonly Point[] = found
      ? found.points
      : [
          [from.x, from.y],
          [to.x, to.y],
        ];
    cache.set(key, line);
    if (cache.size > CACHE_LIMIT) cache.clear();
    return line;
  };
}
