// Lower bounds on the cost still to pay on a route, from a few landmark arcs.
// For a landmark L and any arcs x and t the triangle inequality gives
//   cost(x → t) ≥ cost(L → t) − cost(L → x)   and   cost(x → t) ≥ cost(x → L) − cost(t → L),
// where cost(x → t) is the cheapest sequence of moves from the end of arc x to
// the end of arc t, each move paying its turn, travel, stop sign and light.
// Road alerts only add to what the router pays, so the bound stays below it.
// The router searches over the same arcs with the same moves, so turns are
// bounded too; on a grid, where most of the cost of a trip is its turns and
// lights, a bound without them would still leave the search most of the map.
import { MinHeap } from './minHeap';
import type { RoadGraph } from './roadGraph';
import { searchTables } from './searchTables';
import { cachedPerObject } from './weakCache';

const LANDMARK_COUNT = 4;
const TERMS = 2 * LANDMARK_COUNT;

export interface Landmarks {
  /**
   * Per graph arc x, TERMS values: for landmark j, −cost(L → x) at 2j and
   * cost(x → L) at 2j + 1 (±Infinity when there is no way).
   */
  rows: Float64Array;
}

/** Moves listed per arc: those of arc i are k = first[i]..first[i + 1] − 1, onto arc onto[k] for cost[k]. */
interface Moves {
  first: Int32Array;
  onto: Int32Array;
  cost: Float64Array;
}

function movesOfGraph(graph: RoadGraph): Moves {
  const tables = searchTables(graph);
  const onto = new Int32Array(tables.move.length);
  for (let i = 0; i < graph.arcs.length; i++) {
    for (let next = tables.nextFirst[i], k = tables.moveFirst[i]; next < tables.nextEnd[i]; next++, k++)
      onto[k] = next;
  }
  return { first: tables.moveFirst, onto, cost: tables.move };
}

/** The same moves, listed per arc they lead onto and pointing back. */
function reversed(moves: Moves): Moves {
  const count = moves.first.length - 1;
  const first = new Int32Array(count + 1);
  for (const arc of moves.onto) first[arc + 1]++;
  for (let i = 0; i < count; i++) first[i + 1] += first[i];
  const fill = first.slice(0, count);
  const onto = new Int32Array(moves.onto.length);
  const cost = new Float64Array(moves.onto.length);
  for (let i = 0; i < count; i++) {
    for (let k = moves.first[i]; k < moves.first[i + 1]; k++) {
      const slot = fill[moves.onto[k]]++;
      onto[slot] = i;
      cost[slot] = moves.cost[k];
    }
  }
  return { first, onto, cost };
}

/** The cheapest cost from `source` to every arc along the given moves. */
function cheapestCosts(source: number, moves: Moves): Float64Array {
  const best = new Float64Array(moves.first.length - 1).fill(Infinity);
  const heap = new MinHeap();
  best[source] = 0;
  heap.push(0, source);
  while (heap.size > 0) {
    const key = heap.minKey();
    const arc = heap.pop();
    if (key > best[arc]) continue;
    for (let k = moves.first[arc]; k < moves.first[arc + 1]; k++) {
      const next = moves.onto[k];
      const candidate = key + moves.cost[k];
      if (candidate < best[next]) {
        best[next] = candidate;
        heap.push(candidate, next);
      }
    }
  }
  return best;
}

function build(graph: RoadGraph): Landmarks {
  const count = graph.arcs.length;
  const rows = new Float64Array(count * TERMS);
  if (count === 0) return { rows };
  const forward = movesOfGraph(graph);
  const backward = reversed(forward);
  // Landmarks far from each other bound the most trips tightly: each next
  // one is the arc farthest from those already chosen.
  const nearestChosen = cheapestCosts(0, forward);
  for (let j = 0; j < LANDMARK_COUNT; j++) {
    let landmark = 0;
    let farthest = -1;
    for (let i = 0; i < count; i++) {
      if (nearestChosen[i] < Infinity && nearestChosen[i] > farthest) {
        landmark = i;
        farthest = nearestChosen[i];
      }
    }
    const from = cheapestCosts(landmark, forward);
    const to = cheapestCosts(landmark, backward);
    for (let i = 0; i < count; i++) {
      rows[i * TERMS + 2 * j] = -from[i];
      rows[i * TERMS + 2 * j + 1] = to[i];
      nearestChosen[i] = j === 0 ? from[i] : Math.min(nearestChosen[i], from[i]);
    }
  }
  return { rows };
}

export const roadLandmarks: (graph: RoadGraph) => Landmarks = cachedPerObject(build);

/**
 * The per-trip terms that turn an arc's row into a bound on the cost to the
 * destination, given the arcs whose end the destination is reached from, each
 * with the least cost still to pay after it (negative when the destination
 * lies before the arc's end). For every such target t with rest c,
 *   cost(x → t) + c ≥ cost(L → t) + c − cost(L → x) ≥ min over targets − cost(L → x),
 * and likewise ≥ cost(x → L) − max over targets of (cost(t → L) − c).
 */
export function targetTerms(landmarks: Landmarks, targets: { arc: number; rest: number }[]): Float64Array {
  const terms = new Float64Array(TERMS);
  for (let j = 0; j < LANDMARK_COUNT; j++) {
    let fromLandmark = Infinity;
    let toLandmark = -Infinity;
    for (const { arc, rest } of targets) {
      fromLandmark = Math.min(fromLandmark, rest - landmarks.rows[arc * TERMS + 2 * j]);
      toLandmark = Math.max(toLandmark, landmarks.rows[arc * TERMS + 2 * j + 1] - rest);
    }
    terms[2 * j] = fromLandmark;
    terms[2 * j + 1] = -toLandmark;
  }
  return terms;
}

/**
 * The landmark bound on the cost still to pay after `arc`, never below `floor`.
 * Sums of opposite infinities (no way to or from a landmark) give NaN, which
 * the comparison skips: such a landmark says nothing about that trip.
 */
export function landmarkBound(landmarks: Landmarks, terms: Float64Array, arc: number, floor: number): number {
  const { rows } = landmarks;
  const row = arc * TERMS;
  let best = floor;
  for (let k = 0; k < TERMS; k++) {
    const bound = rows[row + k] + terms[k];
    if (bound > best) best = bound;
  }
  return best;
}
