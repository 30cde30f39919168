// What guidance does about the road alerts ahead on its route: a way round a closed road (taken at once when the
// member lets it re-route, else offered), an offer of a way round a slowed one, the notice that a closed road has
// no way round, and after a detour, an offer of a faster road once the alert is gone.
import { findRoute, type AlertCost, type AlertCosts, type Route, type RouteOrigin } from './findRoute';
import { AVOID_COST_S, ROAD_OPEN_GAIN_S } from './gpsConstants';
import type { AlertAbout, NoticeFields, OfferFields } from './gpsRecords';
import { affectedEdges, alertsAhead, alertSpan, type AlertAhead, type EdgeAlerts } from './roadAlertModel';
import type { RoadAlert, RoadAlertKind } from './roadAlerts';
import type { RoadGraph } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';
import { remainingTimeS } from './routeProgress';

export interface AlertModel {
  edges: EdgeAlerts;
  costs: AlertCosts;
}

export interface AlertCheckInput {
  network: RoadNetwork;
  graph: RoadGraph;
  route: Route;
  /** Px along the route. */
  s: number;
  from: RouteOrigin;
  destination: { x: number; y: number };
  model: AlertModel;
  /** Ids of the alerts already reacted to; the check adds the one it reacts to. */
  handled: Set<string>;
  detourPending: boolean;
  autoReroute: boolean;
}

export interface AlertDecision {
  /** A way round to take now. */
  route?: Route;
  notice?: NoticeFields;
  offer?: OfferFields;
  detourPending: boolean;
}

export function alertAbout(graph: RoadGraph, ahead: AlertAhead): AlertAbout & { kind: RoadAlertKind } {
  const { kind, label } = ahead.alert;
  const road = graph.edges.get(ahead.edge)?.name;
  return { kind, ...(label !== undefined ? { label } : {}), ...(road !== undefined ? { road } : {}) };
}

/** The router's penalties with every road of `alert` raised, so that a search goes round it if it can. */
function avoiding(graph: RoadGraph, costs: AlertCosts, alert: RoadAlert): AlertCosts {
  const raised = new Map<number, AlertCost>(costs);
  for (const id of affectedEdges(graph, alert)) {
    const [from, to] = alertSpan(graph, alert, id);
    const held = raised.get(id);
    raised.set(id, {
      cost: Math.max(AVOID_COST_S, held?.cost ?? 0),
      from: Math.min(from, held?.from ?? from),
      to: Math.max(to, held?.to ?? to),
    });
  }
  return raised;
}

function meets(graph: RoadGraph, route: Route, alert: RoadAlert): boolean {
  const own = new Map(affectedEdges(graph, alert).map((id) => [id, alert]));
  return alertsAhead(route, 0, own).length > 0;
}

function afterDetour(input: AlertCheckInput, remaining: number): AlertDecision {
  const fresh = findRoute(input.network, input.from, input.destination, input.model.costs);
  if (!fresh || remaining - fresh.totalTimeS <= ROAD_OPEN_GAIN_S) return { detourPending: false };
  return { detourPending: false, offer: { route: fresh, deltaS: Math.round(fresh.totalTimeS - remaining) } };
}

export function alertCheck(input: AlertCheckInput): AlertDecision {
  const { graph, route, s, model, handled } = input;
  const ahead = alertsAhead(route, s, model.edges);
  const target =
    ahead.find((entry) => entry.alert.blocks === 'closed') ??
    ahead.find((entry) => entry.alert.blocks === 'slow');
  const remaining = remainingTimeS(route, s);
  const keep: AlertDecision = { detourPending: input.detourPending };
  if (!target) return input.detourPending ? afterDetour(input, remaining) : keep;
  const { alert } = target;
  if (handled.has(alert.id)) return keep;
  handled.add(alert.id);

  const about = alertAbout(graph, target);
  const closed = alert.blocks === 'closed';
  const wayRound = findRoute(
    input.network,
    input.from,
    input.destination,
    avoiding(graph, model.costs, alert),
  );
  if (!wayRound || meets(graph, wayRound, alert))
    return closed ? { ...keep, notice: { type: 'no-way-round', ...about } } : keep;
  const deltaS = Math.round(wayRound.totalTimeS - remaining);
  if (closed && input.autoReroute)
    return { detourPending: true, route: wayRound, notice: { type: 'rerouted', ...about, deltaS } };
  return { ...keep, offer: { route: wayRound, deltaS, ...about, alertId: alert.id } };
}
