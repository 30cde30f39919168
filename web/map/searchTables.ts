// The fields the route search reads for every arc, laid out as flat typed
// arrays. Arc objects are scattered through memory; on a large network the
// search spends most of its time waiting for them, while these arrays are read
// in runs (the arcs leaving one node are numbered consecutively).
import type { RoadGraph } from './roadGraph';
import { turnCost } from './turnCosts';
import { cachedPerObject } from './weakCache';

export interface SearchTables {
  /** Travel time plus the stop sign and light at the end. */
  step: Float64Array;
  endX: Float64Array;
  endY: Float64Array;
  endNode: Int32Array;
  /** The run of arcs that leave the end node: [nextFirst, nextEnd). */
  nextFirst: Int32Array;
  nextEnd: Int32Array;
  /**
   * What each move from an arc onto one of the arcs after it costs (turn,
   * travel, stop sign and light): move[moveFirst[i] + k] for the move from arc
   * i onto arc nextFirst[i] + k. moveFirst has one more entry, the total.
   */
  moveFirst: Int32Array;
  move: Float64Array;
}

function build(graph: RoadGraph): SearchTables {
  const count = graph.arcs.length;
  const tables: SearchTables = {
    step: new Float64Array(count),
    endX: new Float64Array(count),
    endY: new Float64Array(count),
    endNode: new Int32Array(count),
    nextFirst: new Int32Array(count),
    nextEnd: new Int32Array(count),
    moveFirst: new Int32Array(count + 1),
    move: new Float64Array(0),
  };
  for (const arc of graph.arcs) {
    const i = arc.index;
    tables.step[i] = arc.time + arc.endCost;
    tables.endX[i] = arc.endX;
    tables.endY[i] = arc.endY;
    tables.endNode[i] = arc.to;
    const next = graph.out.get(arc.to);
    tables.nextFirst[i] = next ? next[0].index : 0;
    tables.nextEnd[i] = next ? next[0].index + next.length : 0;
    tables.moveFirst[i + 1] = tables.moveFirst[i] + (next?.length ?? 0);
  }
  tables.move = new Float64Array(tables.moveFirst[count]);
  for (const arc of graph.arcs) {
    const first = tables.nextFirst[arc.index];
    for (let next = first; next < tables.nextEnd[arc.index]; next++) {
      const onto = graph.arcs[next];
      tables.move[tables.moveFirst[arc.index] + next - first] =
        turnCost(arc, onto) + onto.time + onto.endCost;
    }
  }
  return tables;
}

export const searchTables: (graph: RoadGraph) => SearchTables = cachedPerObject(build);
