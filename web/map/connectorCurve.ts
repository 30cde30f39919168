// The smooth curve that draws a movement through an intersection box, from
// the entry port to the exit port, leaving and arriving along the roads.
import { cubicPoint, roundTenth, type Cubic, type Point } from './roadGeometry';

export interface ConnectorCurve {
  b0: Point;
  b1: Point;
  b2: Point;
  b3: Point;
}

function unit(dx: number, dy: number): Point {
  const length = Math.hypot(dx, dy) || 1;
  return [dx / length, dy / length];
}

/** Direction from `from` to `to` when they are more than half a pixel apart. */
function directionIfApart(from: Point | undefined, to: Point): Point | null {
  if (!from || Math.hypot(to[0] - from[0], to[1] - from[1]) <= 0.5) return null;
  return unit(to[0] - from[0], to[1] - from[1]);
}

export function connectorCurve(
  start: Point,
  end: Point,
  before?: Point,
  after?: Point,
  quad?: Point[],
): ConnectorCurve {
  const centre: Point =
    quad && quad.length === 4
      ? [quad.reduce((sum, p) => sum + p[0], 0) / 4, quad.reduce((sum, p) => sum + p[1], 0) / 4]
      : [(start[0] + end[0]) / 2, (start[1] + end[1]) / 2];
  const din = directionIfApart(before, start) ?? unit(centre[0] - start[0], centre[1] - start[1]);
  const afterDir = after ? directionIfApart(end, after) : null;
  const dout = afterDir ?? unit(end[0] - centre[0], end[1] - centre[1]);
  const span = Math.hypot(end[0] - start[0], end[1] - start[1]);
  const nearlyStraight = din[0] * dout[0] + din[1] * dout[1] > 0.85;
  const handle = nearlyStraight ? Math.max(6, 0.35 * span) : Math.max(8, 0.45 * span);
  return {
    b0: start,
    b1: [roundTenth(start[0] + din[0] * handle), roundTenth(start[1] + din[1] * handle)],
    b2: [roundTenth(end[0] - dout[0] * handle), roundTenth(end[1] - dout[1] * handle)],
    b3: end,
  };
}

/** n points along the curve after its start, the last one its end. */
export function sampleConnector(curve: ConnectorCurve, n = 8): Point[] {
  const cubic: Cubic = [curve.b0, curve.b1, curve.b2, curve.b3];
  const points: Point[] = [];
  for (let i = 1; i <= n; i++) {
    const [x, y] = cubicPoint(cubic, i / n);
    points.push([roundTenth(x), roundTenth(y)]);
  }
  return points;
}
