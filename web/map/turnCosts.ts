// What turning from one arc onto the next costs at the node between them.
import { angleDiff } from './roadGeometry';
import { ORIGIN, type Arc } from './roadGraph';

/**
 * Seconds for turning at a node from a direction of arrival onto a bearing of
 * departure, given how many edges meet there and how straight the straightest
 * other branch runs.
 */
function turnSeconds(
  endBearing: number,
  bearing: number,
  sameEdge: boolean,
  degree: number,
  straightestOnward: number,
): number {
  const delta = angleDiff(endBearing, bearing);
  const turn = Math.abs(delta);
  // Keeping straight costs a little when another branch is straighter still.
  if (turn < 30) return degree >= 3 && turn > straightestOnward + 4 ? 1 : 0;
  if (turn <= 120) return delta > 0 ? 4 : 8;
  if (turn <= 165 && !sameEdge) return delta > 0 ? 6 : 11;
  if (degree <= 1) return 18;
  return sameEdge ? 27 : 14;
}

/** Seconds added for turning from one arc onto the next at the node between them. */
export function turnCost(from: Arc, to: Arc): number {
  if (from.from === ORIGIN && from.len < 1) return 0;
  return turnSeconds(
    from.endBearing,
    to.bearing,
    to.edge === from.edge,
    from.endDegree,
    from.straightestOnward,
  );
}
