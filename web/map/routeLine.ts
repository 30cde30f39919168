// A route's polyline as a shape, so that positions and headings along it are
// read with the same geometry as an edge's.
import { bearingAlong, pointAtDistance, type EdgeShape, type Point } from './roadGeometry';
import { HEADING_SPAN_PX } from './trackerConstants';

export function routeShape(points: readonly Point[]): EdgeShape {
  const cum = [0];
  for (let i = 1; i < points.length; i++)
    cum.push(cum[i - 1] + Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]));
  return { pts: points as Point[], cum, len: cum[cum.length - 1] ?? 0 };
}

/** The point at `along` and the route's heading over the stretch around it. */
export function poseOnRoute(shape: EdgeShape, along: number): { x: number; y: number; heading: number } {
  const { x, y } = pointAtDistance(shape, along);
  return { x, y, heading: bearingAlong(shape, along - HEADING_SPAN_PX, along + HEADING_SPAN_PX) };
}
