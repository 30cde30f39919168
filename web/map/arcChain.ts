// A way along consecutive arcs, measured from the start of the first. The
// manoeuvre builder follows branches and lanes this way and reads positions
// off the edges' own shapes, without drawing each way as a polyline.
import { bearingBetween, pointAtDistance, type ShapePosition } from './roadGeometry';
import type { Arc, RoadGraph } from './roadGraph';

export interface ArcChain {
  arcs: Arc[];
  /** Distance along the chain where each arc starts. */
  starts: number[];
  len: number;
}

export function chainOf(first: Arc): ArcChain {
  return { arcs: [first], starts: [0], len: first.len };
}

/** The chain with one more arc; the chain itself is left as it was. */
export function extendChain(chain: ArcChain, arc: Arc): ArcChain {
  return { arcs: [...chain.arcs, arc], starts: [...chain.starts, chain.len], len: chain.len + arc.len };
}

/** Index of the arc that holds a distance along the chain (clamped to the chain). */
export function arcIndexAt(chain: ArcChain, d: number): number {
  let k = chain.arcs.length - 1;
  while (k > 0 && chain.starts[k] > d) k--;
  return k;
}

/** The position at a distance along the chain, with the bearing of travel there. */
export function chainPoint(graph: RoadGraph, chain: ArcChain, d: number): ShapePosition {
  const along = Math.min(chain.len, Math.max(0, d));
  const k = arcIndexAt(chain, along);
  const arc = chain.arcs[k];
  const forward = arc.s1 >= arc.s0;
  const s = arc.s0 + (forward ? 1 : -1) * (along - chain.starts[k]);
  const position = pointAtDistance(graph.shapes.get(arc.edge.id)!, s);
  if (!forward) position.bearing = (position.bearing + 180) % 360;
  return position;
}

/** Bearing from one distance along the chain to a later one. */
export function chainBearing(graph: RoadGraph, chain: ArcChain, d1: number, d2: number): number {
  return bearingBetween(chainPoint(graph, chain, d1), chainPoint(graph, chain, d2));
}
