// What road alerts do to routing and guidance: the roads each alert lies on, the stretch of each road it covers,
// the router's penalties, the alerts ahead on a route, and the alerts that CAD calls stand for. Pure functions.
import type { AlertCost, AlertCosts } from './findRoute';
import type { RoutePath } from './routePath';
import { pointInPolygon } from './mapAreas';
import { pointAtDistance, projectOntoShape, type EdgeShape, type Point } from './roadGeometry';
import { edgesInRect, nearestEdge, type RoadGraph } from './roadGraph';
import { BLOCKS_SEVERITY, readRoadAlerts, type RoadAlert, type RoadAlertKind } from './roadAlerts';

/** Zones are tested on samples this far apart along each road, and at its end. */
const ZONE_SAMPLE_PX = 40;
/** A point of a point or stretch alert lies on the nearest road within this distance. */
const POINT_MATCH_PX = 40;
/** A point counts for a road's covered stretch within this distance of it. */
const SPAN_MATCH_PX = 12;

export const ALERT_COST_S = { closed: 1800, slow: 45 } as const;

export type EdgeAlerts = ReadonlyMap<number, RoadAlert>;

export interface AlertAhead {
  alert: RoadAlert;
  /** Px along the route. */
  at: number;
  edge: number;
}

function zoneSamples(shape: EdgeShape): { s: number; x: number; y: number }[] {
  const samples = [];
  for (let s = 0; s < shape.len; s += ZONE_SAMPLE_PX) samples.push({ s, ...pointAtDistance(shape, s) });
  samples.push({ s: shape.len, ...pointAtDistance(shape, shape.len) });
  return samples;
}

const samplesInside = (shape: EdgeShape, corners: Point[]) =>
  zoneSamples(shape).filter(({ x, y }) => pointInPolygon(x, y, corners));

export function affectedEdges(graph: RoadGraph, alert: RoadAlert): number[] {
  if (alert.shape === 'zone') {
    const xs = alert.points.map(([x]) => x);
    const ys = alert.points.map(([, y]) => y);
    const near = edgesInRect(graph, Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys));
    return [...near].filter((id) => samplesInside(graph.shapes.get(id)!, alert.points).length > 0);
  }
  const stored = (alert.edges ?? []).filter((id) => graph.edges.has(id));
  if (stored.length > 0) return stored;
  const matched = new Set<number>();
  for (const [x, y] of alert.points) {
    const snap = nearestEdge(graph, x, y, POINT_MATCH_PX);
    if (snap) matched.add(snap.edge.id);
  }
  return [...matched];
}

/**
 * The most severe alert on each road; among equally severe ones the first listed. Records that cannot be read
 * as alerts are left out.
 */
export function edgeAlerts(graph: RoadGraph, alerts: readonly unknown[]): Map<number, RoadAlert> {
  const byEdge = new Map<number, RoadAlert>();
  for (const alert of readRoadAlerts(alerts)) {
    for (const id of affectedEdges(graph, alert)) {
      const held = byEdge.get(id);
      if (!held || BLOCKS_SEVERITY[alert.blocks] > BLOCKS_SEVERITY[held.blocks]) byEdge.set(id, alert);
    }
  }
  return byEdge;
}

/** The stretch [from, to] of the road, in positions along its shape, that the alert covers. */
export function alertSpan(graph: RoadGraph, alert: RoadAlert, edgeId: number): [number, number] {
  const shape = graph.shapes.get(edgeId);
  if (!alert.shape || !shape) return [0, Infinity];
  const positions =
    alert.shape === 'zone'
      ? samplesInside(shape, alert.points).map(({ s }) => s)
      : alert.points
          .map(([x, y]) => projectOntoShape(shape, x, y))
          .filter((projection) => projection.dist <= SPAN_MATCH_PX)
          .map(({ s }) => s);
  if (positions.length === 0) return [0, shape.len];
  return [Math.min(...positions), Math.max(...positions)];
}

/** The router's penalties: the covered stretch of every road under an alert that slows or closes it. */
export function alertCosts(graph: RoadGraph, alerts: EdgeAlerts): AlertCosts {
  const costs = new Map<number, AlertCost>();
  for (const [edgeId, alert] of alerts) {
    if (alert.blocks === 'none') continue;
    const [from, to] = alertSpan(graph, alert, edgeId);
    costs.set(edgeId, { cost: ALERT_COST_S[alert.blocks], from, to });
  }
  return costs;
}

/** The route's points from `start - 1` to the end of the run that shares edge `edgeIds[start]`, as a shape. */
type RouteLine = Pick<RoutePath, 'points' | 'edgeIds' | 'cumDist'>;

function runShape(route: RouteLine, start: number): EdgeShape {
  let end = start;
  while (end + 1 < route.points.length && route.edgeIds[end + 1] === route.edgeIds[start]) end++;
  const cum = route.cumDist.slice(start - 1, end + 1);
  return { pts: route.points.slice(start - 1, end + 1), cum, len: cum[cum.length - 1] };
}

/** The alerts met along the route after position s, each at its first meeting, nearest first. */
export function alertsAhead(route: RouteLine, s: number, alerts: EdgeAlerts): AlertAhead[] {
  const ahead: AlertAhead[] = [];
  const met = new Set<string>();
  for (let i = 1; i < route.points.length; i++) {
    if (route.cumDist[i] <= s) continue;
    const edge = route.edgeIds[i];
    const alert = alerts.get(edge);
    if (!alert || met.has(alert.id)) continue;
    met.add(alert.id);
    if (alert.shape === 'zone') {
      ahead.push({ alert, at: Math.max(s, route.cumDist[i - 1]), edge });
      continue;
    }
    const run = runShape(route, i);
    const positions = alert.points.map(([x, y]) => projectOntoShape(run, x, y).s);
    if (positions.every((position) => position < s)) continue;
    ahead.push({ alert, at: Math.max(s, Math.min(...positions)), edge });
  }
  return ahead.sort((p, q) => p.at - q.at);
}

/** A CAD call as guidance reads it: number, kind, position and StartedAt (seconds since the Unix epoch). */
export interface AlertCall {
  n: number;
  kind: string;
  position: unknown;
  since?: number;
}

const CALL_ALERT_KINDS: Readonly<Record<string, RoadAlertKind>> = {
  dot_trees: 'tree',
  dot_debris: 'debris',
  dot_oil: 'oil',
};

/** The alerts that calls of fallen trees, debris and oil stand for, so routes slow before anyone places one. */
export function callAlerts(calls: readonly AlertCall[]): RoadAlert[] {
  return calls.flatMap((call): RoadAlert[] => {
    const kind = Object.hasOwn(CALL_ALERT_KINDS, call.kind) ? CALL_ALERT_KINDS[call.kind] : undefined;
    const position = call.position;
    if (!kind || !Array.isArray(position) || !Number.isFinite(position[0]) || !Number.isFinite(position[1]))
      return [];
    return [
      {
        id: 'call-' + call.n,
        kind,
        group: 'dt',
        shape: 'point',
        points: [[position[0], position[1]]],
        blocks: kind === 'oil' ? 'none' : 'slow',
        visibility: 'public',
        by: '',
        since: Number.isFinite(call.since) ? call.since! * 1000 : 0,
        expiresAt: Infinity,
      },
    ];
  });
}
