// A closed ring as one path measured along its length: positions and
// tangents at a distance from its first point, distances between points,
// and the projection of a click onto it.
import { cubicPoint, type Cubic, type Point } from '../roadGeometry';
import type { RoadNetwork } from '../roadNetwork';
import { edgeCubic, nodeMap } from './editRules';
import { unit } from './ringCurve';
import type { Roundabout } from './roundabouts';

/** Samples per ring edge of the length table. */
const TABLE_STEPS = 48;
const PROJECTION_SAMPLES = 90;
const REFINEMENT_SAMPLES = 20;

export interface RingPoint {
  p: Point;
  /** Unit tangent in the direction of travel. */
  t: Point;
}

export interface RingPath {
  total: number;
  /** Distance of each ring node from the first. */
  nodeAt: number[];
  at(s: number): RingPoint;
  project(x: number, y: number): number;
  /** Distance travelled from s1 to s2 along the ring, in [0, total). */
  ahead(s1: number, s2: number): number;
}

function derivative(cubic: Cubic, t: number): Point {
  const [p0, p1, p2, p3] = cubic;
  const w = 1 - t;
  const k0 = 3 * w * w;
  const k1 = 6 * w * t;
  const k2 = 3 * t * t;
  return [
    k0 * (p1[0] - p0[0]) + k1 * (p2[0] - p1[0]) + k2 * (p3[0] - p2[0]),
    k0 * (p1[1] - p0[1]) + k1 * (p2[1] - p1[1]) + k2 * (p3[1] - p2[1]),
  ];
}

export function ringPath(net: RoadNetwork, roundabout: Roundabout): RingPath {
  const nodes = nodeMap(net);
  const edges = new Map(net.edges.map((edge) => [edge.id, edge]));
  const cubics = roundabout.ringEdges.map((id) => edgeCubic(nodes, edges.get(id)!));
  // tables[k][i]: the length from the start of edge k to its point at parameter i / TABLE_STEPS.
  const tables = cubics.map((cubic) => {
    const table = [0];
    let previous = cubic[0];
    for (let i = 1; i <= TABLE_STEPS; i++) {
      const point = cubicPoint(cubic, i / TABLE_STEPS);
      table.push(table[i - 1] + Math.hypot(point[0] - previous[0], point[1] - previous[1]));
      previous = point;
    }
    return table;
  });
  const nodeAt = [0];
  for (const table of tables) nodeAt.push(nodeAt[nodeAt.length - 1] + table[TABLE_STEPS]);
  const total = nodeAt.pop()!;
  const wrap = (s: number) => ((s % total) + total) % total;

  const lengthAt = (k: number, t: number) => {
    const f = Math.min(TABLE_STEPS, Math.max(0, t * TABLE_STEPS));
    const i = Math.min(TABLE_STEPS - 1, Math.floor(f));
    return nodeAt[k] + tables[k][i] + (tables[k][i + 1] - tables[k][i]) * (f - i);
  };

  const at = (s: number): RingPoint => {
    const d = wrap(s);
    let k = nodeAt.length - 1;
    while (k > 0 && nodeAt[k] > d) k--;
    const table = tables[k];
    const local = d - nodeAt[k];
    let i = 0;
    while (i < TABLE_STEPS - 1 && table[i + 1] < local) i++;
    const span = table[i + 1] - table[i];
    const t = (i + (span > 0 ? (local - table[i]) / span : 0)) / TABLE_STEPS;
    const cubic = cubics[k];
    const tangent = unit(derivative(cubic, t));
    const chord = unit([cubic[3][0] - cubic[0][0], cubic[3][1] - cubic[0][1]]);
    return { p: cubicPoint(cubic, t), t: tangent[0] === 0 && tangent[1] === 0 ? chord : tangent };
  };

  const project = (x: number, y: number): number => {
    const distance = (k: number, t: number) => {
      const [px, py] = cubicPoint(cubics[k], t);
      return Math.hypot(px - x, py - y);
    };
    const steps = Math.ceil(PROJECTION_SAMPLES / cubics.length);
    let best = { k: 0, t: 0, d: Infinity };
    cubics.forEach((_, k) => {
      for (let i = 0; i <= steps; i++) {
        const d = distance(k, i / steps);
        if (d < best.d) best = { k, t: i / steps, d };
      }
    });
    const { k, t: centre } = best;
    for (let i = 0; i <= REFINEMENT_SAMPLES; i++) {
      const t = Math.min(1, Math.max(0, centre + ((2 * i) / REFINEMENT_SAMPLES - 1) / steps));
      const d = distance(k, t);
      if (d < best.d) best = { k, t, d };
    }
    return wrap(lengthAt(best.k, best.t));
  };

  return { total, nodeAt, at, project, ahead: (s1, s2) => wrap(s2 - s1) };
}
