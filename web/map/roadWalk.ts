// Follows the roads from a position on an edge for a distance, continuing at
// nodes only where the way on is unambiguous.
import { angleDiff, bearingAtDistance, pointAtDistance } from './roadGeometry';
import { outArcs, type RoadGraph } from './roadGraph';
import type { RoadEdge } from './roadNetwork';
import { CONTINUE_DEG, CONTINUE_SPREAD_DEG, MAX_WALK_EDGES } from './trackerConstants';

export interface RoadPosition {
  edge: RoadEdge;
  /** Distance from the edge's end a, px. */
  s: number;
  /** Travelling a→b. */
  forward: boolean;
}

export interface WalkPoint {
  x: number;
  y: number;
  heading: number;
}

function pointOn(graph: RoadGraph, at: RoadPosition, atEnd: boolean): WalkPoint {
  const shape = graph.shapes.get(at.edge.id)!;
  const { x, y } = pointAtDistance(shape, at.s);
  return { x, y, heading: bearingAtDistance(shape, at.s, at.forward, atEnd) };
}

function allWithin(bearings: number[], spread: number): boolean {
  return bearings.every((p) => bearings.every((q) => Math.abs(angleDiff(p, q)) <= spread));
}

/** The onward position at the end of the current edge, or null where the walk has to stop. */
function continuation(
  graph: RoadGraph,
  at: RoadPosition,
  inputNodes: ReadonlySet<number>,
): RoadPosition | null {
  const node = at.forward ? at.edge.b : at.edge.a;
  if (inputNodes.has(node)) return null;
  const shape = graph.shapes.get(at.edge.id)!;
  const arriving = bearingAtDistance(shape, at.s, at.forward, true);
  const onward = outArcs(graph, node)
    .filter((arc) => arc.edge !== at.edge)
    .map((arc) => ({ arc, turn: Math.abs(angleDiff(arriving, arc.bearing)) }))
    .filter((option) => option.turn < CONTINUE_DEG);
  if (onward.length === 0) return null;
  if (
    !allWithin(
      onward.map((option) => option.arc.bearing),
      CONTINUE_SPREAD_DEG,
    )
  )
    return null;
  const { arc } = onward.reduce((best, option) => (option.turn < best.turn ? option : best));
  return { edge: arc.edge, s: arc.s0, forward: arc.s1 >= arc.s0 };
}

export function advanceAlongRoads(
  graph: RoadGraph,
  start: RoadPosition,
  distance: number,
  inputNodes: ReadonlySet<number>,
): WalkPoint {
  let at = start;
  let left = Math.max(0, distance);
  for (let edges = 1; ; edges++) {
    const len = graph.shapes.get(at.edge.id)!.len;
    const room = at.forward ? len - at.s : at.s;
    if (left <= room) return pointOn(graph, { ...at, s: at.forward ? at.s + left : at.s - left }, false);
    left -= room;
    const end = { ...at, s: at.forward ? len : 0 };
    const next = edges < MAX_WALK_EDGES ? continuation(graph, end, inputNodes) : null;
    if (!next) return pointOn(graph, end, true);
    at = next;
  }
}
