// A route's line as the search draws it, which the manoeuvre builder and the guidance read.
import type { Point } from './roadGeometry';

/** A route as the search draws it, before its instructions are built. */
export interface RoutePath {
  id: number;
  points: Point[];
  nodeIds: number[];
  edgeIds: number[];
  cumDist: number[];
  cumTime: number[];
  limits: number[];
  totalDistM: number;
  totalTimeS: number;
  dest: { x: number; y: number };
  destOffRoadM: number;
}
