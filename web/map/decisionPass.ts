// The turns, keeps and U-turns at junctions. The network states no junction
// types, so each junction node (with the nodes clustered round it) is judged
// by the route's total turn there and by how its side branches run against
// the route.
import { compareBranch, followBranch, type Separation } from './branchComparison';
import { laneProbe } from './laneProbe';
import { turnType, type Maneuver, type ManeuverType, type TurnSide } from './maneuver';
import {
  CLUSTER_PX,
  CLUSTER_SHAPE_PX,
  FIRST_MARGIN_DEG,
  MIN_TURN_DEG,
  MODERATE_BRANCH_DEG,
  MODERATE_MARGIN_DEG,
  RELOCATE_PX,
  ROUTE_MARGIN_DEG,
  SPEED_DIFF_KMH,
  STRAIGHT_BRANCH_DEG,
  TURN_DEG,
  UTURN_DEG,
} from './maneuverConstants';
import {
  bearingAfter,
  bearingBefore,
  branchesAt,
  edgeAt,
  isDecisionPoint,
  nodeAt,
  ownArcAt,
  routeAhead,
  stopAt,
  type RouteWalk,
} from './maneuverRoute';
import { angleDiff, bearingOf } from './roadGeometry';
import type { Intersection } from './roadNetwork';
import { cachedPerObject } from './weakCache';

/** A side branch as the decision weighs it. */
interface BranchRecord extends Separation {
  /** The branch's first bearing against the approach. */
  firstDelta: number;
}

interface Decision {
  type: ManeuverType;
  index: number;
}

/** Points within this of the route's start or end are never decisions. */
const END_MARGIN_PX = 1;
/** Shorter route segments say nothing about where a turn happens. */
const MIN_SEGMENT_PX = 0.5;

const portsOf: (box: Intersection) => Set<number> = cachedPerObject(
  (box) => new Set([...box.inputs, ...box.outputs]),
);

/** The intersection box the route enters at point f, if it enters one there. */
function enteredBox(walk: RouteWalk, f: number): Intersection | undefined {
  const { nodeIds } = walk.route;
  const boxes = walk.graph.intersectionsByInput.get(nodeIds[f]);
  if (!boxes) return undefined;
  let previous = f - 1;
  while (previous >= 0 && nodeIds[previous] < 0) previous--;
  const cameFrom = previous >= 0 ? nodeIds[previous] : undefined;
  return boxes.find((box) => cameFrom === undefined || !portsOf(box).has(cameFrom));
}

/** The last point of the junction that starts at f: a box's ports and nearby points that are no decision. */
function clusterEnd(walk: RouteWalk, f: number, box: Intersection | undefined): number {
  const { graph, quiet } = walk;
  const { nodeIds, cumDist } = walk.route;
  let end = f;
  for (let j = f + 1; j < nodeIds.length; j++) {
    const fromF = cumDist[j] - cumDist[f];
    if (nodeIds[j] < 0) {
      if (fromF > CLUSTER_SHAPE_PX) break;
      continue;
    }
    if (quiet[j]) break;
    if (box && portsOf(box).has(nodeIds[j])) {
      end = j;
      const entersAnother = (graph.intersectionsByInput.get(nodeIds[j]) ?? []).some((other) => other !== box);
      if (entersAnother) break;
      continue;
    }
    if (fromF > CLUSTER_PX || isDecisionPoint(walk, j)) break;
    if ((graph.degree.get(nodeIds[j]) ?? 0) >= 3) end = j;
  }
  return end;
}

/** Every side branch of the cluster worth weighing, and whether the cluster is a marked fork. */
function recordBranches(
  walk: RouteWalk,
  f: number,
  end: number,
  approach: number,
  total: number,
): { records: BranchRecord[]; fork: boolean } {
  const { cumDist } = walk.route;
  const records: BranchRecord[] = [];
  let fork = false;
  for (let s = f; s <= end; s++) {
    const node = nodeAt(walk, s);
    if (!node || (s > f && !isDecisionPoint(walk, s))) continue;
    if (node.guide === 'fork') fork = true;
    const ahead = routeAhead(walk, s);
    const own = ownArcAt(walk, s);
    for (const branch of branchesAt(walk, s)) {
      const firstDelta = angleDiff(approach, branch.bearing);
      const separation = compareBranch(walk, followBranch(walk.graph, branch), ahead, approach);
      if (separation) {
        // Spelt out rather than spread: a spread that overrides a field gives a slow object.
        records.push({
          side: separation.side,
          routeDelta: separation.routeDelta,
          branchDelta: separation.branchDelta,
          firstDelta,
          speedDiff: separation.speedDiff,
          sep: separation.sep,
          split: separation.split + cumDist[s] - cumDist[f],
        });
      } else if (fork) {
        // At a marked fork even a branch that stays beside the route is a way to keep away from.
        const side: TurnSide =
          angleDiff(own?.bearing ?? approach + total, branch.bearing) < 0 ? 'left' : 'right';
        records.push({
          side,
          routeDelta: total,
          branchDelta: firstDelta,
          firstDelta,
          speedDiff: 0,
          sep: 0,
          split: 0,
        });
      }
    }
  }
  return { records, fork };
}

function firstBest<T>(items: T[], measure: (item: T) => number): T | undefined {
  let best: T | undefined;
  for (const item of items) if (best === undefined || measure(item) < measure(best)) best = item;
  return best;
}

/** Whether a branch beside an almost straight route makes the route's way worth a keep. */
function isKeepCandidate(record: BranchRecord, fork: boolean, first: number): boolean {
  if (fork) return true;
  if (Math.abs(record.branchDelta) >= STRAIGHT_BRANCH_DEG) return false;
  if (record.speedDiff >= SPEED_DIFF_KMH) return false;
  if (record.speedDiff <= -SPEED_DIFF_KMH) return true;
  if (first + FIRST_MARGIN_DEG <= Math.abs(record.firstDelta)) return false;
  return Math.abs(record.routeDelta) + ROUTE_MARGIN_DEG > Math.abs(record.branchDelta);
}

/** The branch a moderate or straight route must be told apart from, if any. */
function chooseBranch(
  records: BranchRecord[],
  fork: boolean,
  total: number,
  first: number,
): BranchRecord | undefined {
  const a = Math.abs(total);
  if (a >= MIN_TURN_DEG) {
    const limit = Math.max(MODERATE_BRANCH_DEG, a + MODERATE_MARGIN_DEG);
    const close = records.some((r) => Math.abs(r.firstDelta) < limit || Math.abs(r.branchDelta) < limit);
    return fork || close ? firstBest(records, (r) => Math.abs(angleDiff(total, r.branchDelta))) : undefined;
  }
  const candidates = records.filter((r) => isKeepCandidate(r, fork, first));
  const chosen = firstBest(candidates, (r) => Math.abs(r.branchDelta));
  if (chosen) return chosen;
  const nearest = firstBest(records, (r) => r.sep);
  return nearest && Math.abs(nearest.routeDelta) >= TURN_DEG ? nearest : undefined;
}

/** The first route segment from f on that turns by half the branch-based turn. */
function turnPlacement(walk: RouteWalk, f: number, approach: number, record: BranchRecord): number {
  const { points, cumDist } = walk.route;
  const reach = record.sep + RELOCATE_PX;
  for (let k = f; k + 1 < points.length && cumDist[k] - cumDist[f] <= reach; k++) {
    if (cumDist[k + 1] - cumDist[k] < MIN_SEGMENT_PX) continue;
    const bearing = bearingOf(points[k + 1][0] - points[k][0], points[k + 1][1] - points[k][1]);
    if (Math.abs(angleDiff(approach, bearing)) >= Math.abs(record.routeDelta) / 2) return k;
  }
  return f;
}

function decide(
  walk: RouteWalk,
  f: number,
  end: number,
  approach: number,
  total: number,
  entering: boolean,
): Decision | null {
  const { cumDist } = walk.route;
  const a = Math.abs(total);
  const { records, fork } = recordBranches(walk, f, end, approach, total);
  const own = ownArcAt(walk, f);
  const first = own ? Math.abs(angleDiff(approach, own.bearing)) : a;
  if (records.length === 0) return entering && a >= TURN_DEG ? { type: turnType(total)!, index: f } : null;
  if (a >= TURN_DEG) return { type: turnType(total)!, index: f };
  const chosen = chooseBranch(records, fork, total, first);
  if (!chosen) return null;
  if (Math.abs(chosen.routeDelta) >= TURN_DEG) {
    return { type: turnType(chosen.routeDelta)!, index: turnPlacement(walk, f, approach, chosen) };
  }
  const type = chosen.side === 'left' ? 'slight-right' : 'slight-left';
  if (chosen.split <= RELOCATE_PX) return { type, index: f };
  let index = f;
  while (index + 1 < cumDist.length && cumDist[index + 1] - cumDist[f] <= chosen.split) index++;
  return { type, index };
}

export function decisionManeuvers(walk: RouteWalk): Maneuver[] {
  const { graph, quiet } = walk;
  const { nodeIds, edgeIds, cumDist } = walk.route;
  const n = nodeIds.length;
  const length = cumDist[n - 1];
  const maneuvers: Maneuver[] = [];
  let laneFloor = 0;
  for (let f = 1; f <= n - 2; f++) {
    if (nodeIds[f] < 0 || quiet[f]) continue;
    if (cumDist[f] < END_MARGIN_PX || length - cumDist[f] < END_MARGIN_PX) continue;
    const sameEdge = edgeIds[f] >= 0 && edgeIds[f] === edgeIds[f + 1];
    const deadEnd = (graph.degree.get(nodeIds[f]) ?? 0) <= 1;
    const box = enteredBox(walk, f);
    if (!sameEdge && !deadEnd && !box && !isDecisionPoint(walk, f)) continue;
    const end = clusterEnd(walk, f, box);
    const approach = bearingBefore(walk, f);
    const total = angleDiff(approach, bearingAfter(walk, end));
    const decision =
      deadEnd || sameEdge || Math.abs(total) >= UTURN_DEG
        ? { type: 'uturn' as const, index: f }
        : decide(walk, f, end, approach, total, box !== undefined);
    if (!decision) continue;
    const last = Math.max(end, decision.index);
    const maneuver: Maneuver = { type: decision.type, index: decision.index, at: cumDist[decision.index] };
    for (let k = f; k <= last; k++) {
      if (nodeAt(walk, k)?.light) maneuver.light = true;
      if (stopAt(walk, k)) maneuver.stop = true;
    }
    const road = edgeAt(walk, last + 1)?.name;
    if (road) maneuver.road = road;
    if (decision.type !== 'uturn') {
      const lanes = laneProbe(walk, {
        decision: f,
        end,
        placement: decision.index,
        approach,
        floor: laneFloor,
      });
      if (lanes) maneuver.lanes = lanes;
    }
    maneuvers.push(maneuver);
    laneFloor = cumDist[end];
    f = end;
  }
  return maneuvers;
}
