// The road under the GPS view's pose: its name from the nearest road within 120 px, looked up again after the pose
// moved 8 px, and its speed limit, looked up again after 6 px or a turn of 30°, for when the route gives none.
import { createMemo, type Accessor } from 'solid-js';
import { angleDiff } from '../map/roadGeometry';
import { nearestEdge, speedLimitAt, type RoadGraph } from '../map/roadGraph';

export const NAME_WITHIN_PX = 120;
const NAME_AFTER_PX = 8;
const LIMIT_AFTER_PX = 6;
const LIMIT_AFTER_DEG = 30;

interface At {
  x: number;
  y: number;
  heading: number;
}

/** A lookup done again only once the pose has moved far enough from where it was last done. */
function lookedUpAgain<T>(
  graph: Accessor<RoadGraph | null>,
  pose: Accessor<At | null>,
  stale: (last: At, now: At) => boolean,
  lookUp: (graph: RoadGraph, at: At) => T | null,
): Accessor<T | null> {
  let last: { graph: RoadGraph; at: At; value: T | null } | null = null;
  return createMemo(() => {
    const g = graph();
    const at = pose();
    if (!g || !at) return ((last = null), null);
    if (!last || last.graph !== g || stale(last.at, at)) last = { graph: g, at, value: lookUp(g, at) };
    return last.value;
  });
}

const moved = (a: At, b: At) => Math.hypot(a.x - b.x, a.y - b.y);

export function createRoadLookups(graph: Accessor<RoadGraph | null>, pose: Accessor<At | null>) {
  const roadName = lookedUpAgain(
    graph,
    pose,
    (last, now) => moved(last, now) >= NAME_AFTER_PX,
    (g, at) => nearestEdge(g, at.x, at.y, NAME_WITHIN_PX)?.edge.name?.trim() || null,
  );
  const roadLimit = lookedUpAgain(
    graph,
    pose,
    (last, now) =>
      moved(last, now) >= LIMIT_AFTER_PX || Math.abs(angleDiff(last.heading, now.heading)) >= LIMIT_AFTER_DEG,
    (g, at) => speedLimitAt(g, at.x, at.y, at.heading),
  );
  return { roadName, roadLimit };
}
