// The fields the route search reads for every arc, laid out as flat typed
// arrays. Arc objects are scattered through memory; on a large network the
// search spends most of its time waiting for them, while these arrays are read
// in runs (the arcs leaving one node are numbered consecutively).
import type { RoadGraph } from './roadGraph';
import { cachedPerObject } from './weakCache';

export interface SearchTables {
  bearing: Float64Array;
  endBearing: Float64Array;
  /** Travel time plus the stop sign and light at the end. */
  step: Float64Array;
  endX: Float64Array;
  endY: Float64Array;
  straightestOnward: Float64Array;
  endDegree: Int32Array;
  edgeId: Int32Array;
  endNode: Int32Array;
  /** The run of arcs that leave the end node: [nextFirst, nextEnd). */
  nextFirst: Int32Array;
  nextEnd: Int32Array;
}

function build(graph: RoadGraph): SearchTables {
  const count = graph.arcs.length;
  const tables: SearchTables = {
    bearing: new Float64Array(count),
    endBearing: new Float64Array(count),
    step: new Float64Array(count),
    endX: new Float64Array(count),
    endY: new Float64Array(count),
    straightestOnward: new Float64Array(count),
    endDegree: new Int32Array(count),
    edgeId: new Int32Array(count),
    endNode: new Int32Array(count),
    nextFirst: new Int32Array(count),
    nextEnd: new Int32Array(count),
  };
  for (const arc of graph.arcs) {
    const i = arc.index;
    tables.bearing[i] = arc.bearing;
    tables.endBearing[i] = arc.endBearing;
    tables.step[i] = arc.time + arc.endCost;
    tables.endX[i] = arc.endX;
    tables.endY[i] = arc.endY;
    tables.straightestOnward[i] = arc.straightestOnward;
    tables.endDegree[i] = arc.endDegree;
    tables.edgeId[i] = arc.edge.id;
    tables.endNode[i] = arc.to;
    const next = graph.out.get(arc.to);
    tables.nextFirst[i] = next ? next[0].index : 0;
    tables.nextEnd[i] = next ? next[0].index + next.length : 0;
  }
  return tables;
}

export const searchTables: (graph: RoadGraph) => SearchTables = cachedPerObject(build);
