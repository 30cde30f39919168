// Instructions close together are said as one: a slight turn just before a
// real turn the same way is dropped, and compatible ones within a few metres
// merge. Then each instruction at a light or stop sign learns the earlier
// ones it passes on the way, so that guidance can say "at the second light".
import { isFullTurn, isSlight, sideOf, TYPE_PRIORITY, type Maneuver } from './maneuver';
import { CONTROL_SPACING_PX, MERGE_PX, SLIGHT_DROP_PX } from './maneuverConstants';
import { nodeAt, stopAt, type RouteWalk } from './maneuverRoute';

function overtakesSlight(slight: Maneuver, next: Maneuver | undefined): boolean {
  if (!next || next.at - slight.at > SLIGHT_DROP_PX) return false;
  return next.type === 'uturn' || (isFullTurn(next.type) && sideOf(next.type) === sideOf(slight.type));
}

function compatible(kept: Maneuver, next: Maneuver): boolean {
  if (kept.type === 'roundabout' || next.type === 'roundabout') return false;
  if (kept.type === next.type) return true;
  const side = sideOf(kept.type);
  if (side !== null && side === sideOf(next.type)) return true;
  return (kept.type === 'uturn' && isFullTurn(next.type)) || (next.type === 'uturn' && isFullTurn(kept.type));
}

function absorb(kept: Maneuver, merged: Maneuver): void {
  if (TYPE_PRIORITY[merged.type] > TYPE_PRIORITY[kept.type]) kept.type = merged.type;
  // Only what the kept one lacks is taken, so that absent fields stay absent.
  if (!kept.lanes && merged.lanes) kept.lanes = merged.lanes;
  if (!kept.light && merged.light) kept.light = true;
  if (!kept.stop && merged.stop) kept.stop = true;
  if (!kept.road && merged.road) kept.road = merged.road;
}

export function mergeManeuvers(maneuvers: Maneuver[]): Maneuver[] {
  const sorted = [...maneuvers].sort((p, q) => p.index - q.index);
  const kept: Maneuver[] = [];
  sorted.forEach((maneuver, i) => {
    if (isSlight(maneuver.type) && overtakesSlight(maneuver, sorted[i + 1])) return;
    const last = kept[kept.length - 1];
    if (last && maneuver.at - last.at <= MERGE_PX && compatible(last, maneuver)) absorb(last, maneuver);
    else kept.push({ ...maneuver });
  });
  return kept;
}

/** Positions along the route of the points that match, each at least the spacing after the one before. */
function controlPositions(walk: RouteWalk, matches: (i: number) => boolean): number[] {
  const { nodeIds, cumDist } = walk.route;
  const positions: number[] = [];
  for (let i = 0; i < nodeIds.length; i++) {
    if (!matches(i)) continue;
    const previous = positions[positions.length - 1];
    if (previous === undefined || cumDist[i] - previous >= CONTROL_SPACING_PX) positions.push(cumDist[i]);
  }
  return positions;
}

export function addPasses(walk: RouteWalk, maneuvers: Maneuver[]): void {
  const lights = controlPositions(walk, (i) => nodeAt(walk, i)?.light === true);
  const stops = controlPositions(walk, (i) => nodeAt(walk, i) !== undefined && stopAt(walk, i));
  let previousAt = -Infinity;
  for (const maneuver of maneuvers) {
    const controls = maneuver.light ? lights : maneuver.stop ? stops : undefined;
    const passes = controls?.filter(
      (at) => at > previousAt + CONTROL_SPACING_PX && at < maneuver.at - CONTROL_SPACING_PX,
    );
    if (passes && passes.length > 0) maneuver.passes = passes;
    previousAt = maneuver.at;
  }
}
