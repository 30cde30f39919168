// Turn-by-turn navigation of the main page: the destination, the route, the status, the member's progress, the
// pose shown on maps and the reactions to road alerts ahead. The guidance controller drives it with `updateGps` at
// every change of the position, the road network or the destination; the views read its outputs, which are
// reactive values. It takes time from one clock and never throws on what it is given.
import { batch, createSignal, untrack, type Accessor } from 'solid-js';
import { findRoute, type Route } from './findRoute';
import { alertAbout, alertCheck, type AlertModel } from './gpsAlertCheck';
import {
  AHEAD_M,
  ALONG_MOVE_PX,
  ARRIVED_ALONG_M,
  ARRIVED_END_MS,
  ARRIVED_STRAIGHT_M,
  BACKWARDS_REROUTE_PX,
  HEADING_MOVE_PX,
  LONG_GAP_MS,
  MIN_ROUTING_GAP_MS,
  NOTICE_MS,
  OFF_ROUTE_FIXES,
  OFFER_MS,
  ON_ROUTE_PX,
  POSE_SNAP_PX,
} from './gpsConstants';
import type {
  GpsAhead,
  GpsNotice,
  GpsOffer,
  GpsPose,
  GpsProgress,
  GpsStatus,
  MapDestination,
  NoticeFields,
  OfferFields,
} from './gpsRecords';
import { PositionTracker } from './positionTracker';
import { alertCosts, alertsAhead, edgeAlerts } from './roadAlertModel';
import { readRoadAlerts } from './roadAlerts';
import { bearingOf, type Point } from './roadGeometry';
import { buildRoadGraph, nearestEdge, type EdgeSnap, type RoadGraph } from './roadGraph';
import { METRES_PER_PX, type RoadNetwork } from './roadNetwork';
import {
  nextStep,
  remainingTimeS,
  routeLengthPx,
  segmentHeading,
  snapToRoute,
  thenStep,
  type NextStep,
  type RouteSnap,
} from './routeProgress';
import { unguidedPose } from './unguidedPose';

/** The session's time: a clock in ms and one-off timers. */
export interface SessionClock {
  now(): number;
  /** Runs `run` once after `ms`; the answer cancels it. */
  after(ms: number, run: () => void): () => void;
}

export const pageClock: SessionClock = {
  now: () => Date.now(),
  after(ms, run) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};

export interface LiveProgress {
  along: number;
  next: NextStep;
}

/** No route was computed on any network version yet. */
const NO_VERSION = -2;

function value<T>(initial: T) {
  const [get, set] = createSignal<T>(initial);
  return { get, set: (next: T) => void set(() => next) };
}

const hasEdges = (network: RoadNetwork | null | undefined): network is RoadNetwork =>
  Array.isArray(network?.edges) && network.edges.length > 0;

function readFix(fix: { x: number; y: number } | null | undefined): { x: number; y: number } | null {
  return fix && Number.isFinite(fix.x) && Number.isFinite(fix.y) ? { x: fix.x, y: fix.y } : null;
}

export class GpsSession {
  private readonly destinationValue = value<MapDestination | null>(null);
  private readonly routeValue = value<Route | null>(null);
  private readonly statusValue = value<GpsStatus>('idle');
  private readonly progressValue = value<GpsProgress | null>(null);
  private readonly poseValue = value<GpsPose | null>(null);
  private readonly noticeValue = value<GpsNotice | null>(null);
  private readonly offerValue = value<GpsOffer | null>(null);
  private readonly aheadValue = value<GpsAhead | null>(null);

  readonly destination: Accessor<MapDestination | null> = this.destinationValue.get;
  readonly route: Accessor<Route | null> = this.routeValue.get;
  readonly status: Accessor<GpsStatus> = this.statusValue.get;
  readonly progress: Accessor<GpsProgress | null> = this.progressValue.get;
  readonly pose: Accessor<GpsPose | null> = this.poseValue.get;
  readonly notice: Accessor<GpsNotice | null> = this.noticeValue.get;
  readonly offer: Accessor<GpsOffer | null> = this.offerValue.get;
  readonly ahead: Accessor<GpsAhead | null> = this.aheadValue.get;
  readonly navigating: Accessor<boolean> = () => this.destination() !== null;

  private readonly tracker: PositionTracker;
  private trackerNetwork: RoadNetwork | null | undefined = undefined;
  private lastRaw: { x: number; y: number } | null = null;
  private movementHeading: number | null = null;
  private offRouteFixes = 0;
  private routedAt = -Infinity;
  private routeVersion = NO_VERSION;
  private hint = 0;
  /** How far off the route the member was right after a re-route: until they come within 90 px, no farther counts. */
  private allowance = 0;
  private lastProgress: { routeId: number; s: number } | null = null;
  private backwards = false;
  private backwardPx = 0;
  private lastSnap: EdgeSnap | null = null;
  private lastFixAt: number | null = null;
  private alerts: unknown[] = [];
  private alertChanges = 0;
  private examinedChanges = -1;
  private model: (AlertModel & { graph: RoadGraph; changes: number }) | null = null;
  private readonly handled = new Set<string>();
  private detourPending = false;
  private autoReroute = true;
  private last: { network: RoadNetwork; version: number } | null = null;
  private offerVersion = NO_VERSION;
  private noticeCount = 0;
  private cancelArrival: (() => void) | null = null;
  private cancelNoticeTimer: (() => void) | null = null;
  private cancelOfferTimer: (() => void) | null = null;

  constructor(private readonly clock: SessionClock = pageClock) {
    this.tracker = new PositionTracker(clock.now);
  }

  startNavigation(destination: MapDestination): void {
    if (!Number.isFinite(destination?.x) || !Number.isFinite(destination?.y)) return;
    this.run(() => {
      this.reset();
      this.routeValue.set(null);
      this.progressValue.set(null);
      this.statusValue.set('routing');
      const { x, y, label, callNumber } = destination;
      this.destinationValue.set({ x, y, label, ...(callNumber !== undefined ? { callNumber } : {}) });
    });
  }

  cancelNavigation(): void {
    this.run(() => {
      this.reset();
      this.destinationValue.set(null);
      this.routeValue.set(null);
      this.progressValue.set(null);
      this.statusValue.set('idle');
    });
  }

  isNavigatingToCall(callNumber: number): boolean {
    return this.destination()?.callNumber === callNumber;
  }

  updateGps(fix: { x: number; y: number } | null, network: RoadNetwork, version: number): void {
    this.run(() => this.update(readFix(fix), network, version));
  }

  /** The road alerts routing reckons with: the map feed's and those CAD calls stand for. */
  setRoadAlerts(alerts: readonly unknown[]): void {
    this.run(() => {
      this.alerts = [...alerts];
      this.alertChanges++;
      const ids = new Set(readRoadAlerts(this.alerts).map((alert) => alert.id));
      for (const id of this.handled) if (!ids.has(id)) this.handled.delete(id);
      const alertId = this.offer()?.alertId;
      if (alertId !== undefined && !ids.has(alertId)) this.dropOffer();
    });
  }

  setAutoReroute(on: boolean): void {
    this.autoReroute = on;
  }

  /** Takes the offered route; false when nothing is offered. */
  acceptOffer(): boolean {
    return this.run(() => {
      const offer = this.offer();
      if (!offer) return false;
      const { route, alertId, deltaS, expiresAt: _expiresAt, ...about } = offer;
      this.takeRoute(route, this.offerVersion);
      this.detourPending = alertId !== undefined;
      this.showNotice({
        type: alertId !== undefined ? 'rerouted' : 'road-open',
        ...about,
        deltaS: Math.round(deltaS),
      });
      if (this.last) this.update(this.lastRaw, this.last.network, this.last.version);
      return true;
    });
  }

  /** Progress between fixes, for the voice: while active, on the route and moving forward. */
  liveProgress(now: number): LiveProgress | null {
    return this.run(() => {
      const route = this.route();
      const progress = this.progress();
      if (this.status() !== 'active' || !route || !progress?.onRoute || !progress.forward) return null;
      const pose = this.tracker.getPose(now, route, true);
      const predicted = pose?.routeId === route.id && pose.along !== null ? pose.along : progress.s;
      const along = Math.max(progress.s, predicted);
      return { along, next: nextStep(route, along) };
    });
  }

  /** The route's points from the member's segment on. */
  routeAhead(): Point[] {
    const route = this.route();
    return route ? route.points.slice(this.progress()?.seg ?? 0) : [];
  }

  // Outputs change together, and a caller inside an effect does not come to depend on what the session reads.
  private run<T>(work: () => T): T {
    return batch(() => untrack(work));
  }

  private reset(): void {
    this.tracker.reset();
    this.offRouteFixes = 0;
    this.hint = 0;
    this.allowance = 0;
    this.lastProgress = null;
    this.backwards = false;
    this.backwardPx = 0;
    this.lastSnap = null;
    this.routeVersion = NO_VERSION;
    this.cancelArrival?.();
    this.cancelArrival = null;
    this.handled.clear();
    this.detourPending = false;
    this.examinedChanges = -1;
    this.clearNotice();
    this.dropOffer();
    this.aheadValue.set(null);
  }

  private update(fix: { x: number; y: number } | null, network: RoadNetwork, version: number): void {
    const now = this.clock.now();
    this.last = { network, version };
    const graph = hasEdges(network) ? buildRoadGraph(network) : null;
    if (network !== this.trackerNetwork) {
      this.tracker.setNetwork(graph ? network : null);
      this.trackerNetwork = network;
    }
    let moved = Infinity;
    if (fix) {
      if (this.lastRaw) {
        const dx = fix.x - this.lastRaw.x;
        const dy = fix.y - this.lastRaw.y;
        moved = Math.hypot(dx, dy);
        if (moved >= HEADING_MOVE_PX) this.movementHeading = bearingOf(dx, dy);
      }
      this.lastRaw = fix;
    }

    const destination = this.destination();
    if (!destination) {
      if (!fix) return;
      this.tracker.feedFix(
        { x: fix.x, y: fix.y, heading: this.movementHeading ?? undefined, time: now },
        { now },
      );
      this.lastFixAt = now;
      this.showUnguided(fix, moved, graph);
      return;
    }
    if (this.status() === 'arrived') return;
    if (!fix) {
      if (!this.route()) this.statusValue.set('no-position');
      return;
    }
    if (!graph) {
      this.routeValue.set(null);
      this.progressValue.set(null);
      this.statusValue.set('no-network');
      this.showUnguided(fix, moved, null);
      return;
    }

    let route = this.route();
    let snap = route && this.routeVersion === version ? snapToRoute(route, fix.x, fix.y, this.hint) : null;
    if (route && snap) this.noteMovement(route, snap);
    const answer = this.tracker.feedFix(
      {
        x: fix.x,
        y: fix.y,
        heading: this.movementHeading ?? undefined,
        along: snap?.s,
        routeId: route?.id,
        time: now,
      },
      {
        route: route ?? undefined,
        followRoute: snap !== null && snap.dist <= ON_ROUTE_PX && !this.backwards,
        now,
      },
    );
    const longGap = this.lastFixAt !== null && now - this.lastFixAt >= LONG_GAP_MS;
    const needed = longGap || !answer.isSimilar ? 1 : OFF_ROUTE_FIXES;
    this.lastFixAt = now;

    const routingDue = now - this.routedAt >= MIN_ROUTING_GAP_MS;
    if (!snap && this.status() === 'no-route' && !routingDue) {
      this.showUnguided(fix, moved, graph);
      return;
    }
    const strayed = this.offRouteFixes >= needed || this.backwardPx >= BACKWARDS_REROUTE_PX;
    if (!route || !snap || (strayed && routingDue)) {
      this.routedAt = now;
      this.routeVersion = version;
      this.offRouteFixes = 0;
      this.hint = 0;
      const found = findRoute(network, this.origin(fix), destination, this.alertModel(graph).costs);
      if (!found) {
        this.statusValue.set('no-route');
        this.showUnguided(fix, moved, graph);
        return;
      }
      this.setRoute(found, version);
      route = found;
      snap = snapToRoute(found, fix.x, fix.y, 0);
      this.allowance = Math.max(0, snap.dist - ON_ROUTE_PX);
    }

    if (this.alertChanges !== this.examinedChanges) {
      this.examinedChanges = this.alertChanges;
      const wayRound = this.checkAlerts(route, snap.s, fix, destination, graph, network, version);
      if (wayRound) {
        route = wayRound;
        snap = snapToRoute(wayRound, fix.x, fix.y, 0);
      }
    }
    this.hint = snap.seg;
    this.showProgress(route, snap, fix, moved, graph);
    this.checkArrival(route, snap, fix, destination);
  }

  /** Counts fixes off the route and movement backwards along it. */
  private noteMovement(route: Route, snap: RouteSnap): void {
    if (snap.dist <= ON_ROUTE_PX) this.allowance = 0;
    this.offRouteFixes = snap.dist > ON_ROUTE_PX + this.allowance ? this.offRouteFixes + 1 : 0;
    if (this.lastProgress?.routeId !== route.id) return;
    const change = snap.s - this.lastProgress.s;
    if (change < -ALONG_MOVE_PX) {
      this.backwards = true;
      this.backwardPx -= change;
    } else if (change > ALONG_MOVE_PX) {
      this.backwards = false;
      this.backwardPx = 0;
    }
  }

  private origin(fix: { x: number; y: number }) {
    return {
      x: fix.x,
      y: fix.y,
      ...(this.movementHeading !== null ? { heading: this.movementHeading } : {}),
    };
  }

  private alertModel(graph: RoadGraph): AlertModel {
    if (this.model?.graph !== graph || this.model.changes !== this.alertChanges) {
      const edges = edgeAlerts(graph, this.alerts);
      this.model = { graph, changes: this.alertChanges, edges, costs: alertCosts(graph, edges) };
    }
    return this.model;
  }

  /** A new route: what was measured along the old one no longer holds. */
  private setRoute(route: Route, version: number): void {
    this.routeValue.set(route);
    this.routeVersion = version;
    this.hint = 0;
    this.offRouteFixes = 0;
    this.lastProgress = null;
    this.backwards = false;
    this.backwardPx = 0;
  }

  private takeRoute(route: Route, version: number): void {
    this.setRoute(route, version);
    this.allowance = 0;
    this.dropOffer();
  }

  private checkAlerts(
    route: Route,
    s: number,
    fix: { x: number; y: number },
    destination: MapDestination,
    graph: RoadGraph,
    network: RoadNetwork,
    version: number,
  ): Route | null {
    const decision = alertCheck({
      network,
      graph,
      route,
      s,
      from: this.origin(fix),
      destination,
      model: this.alertModel(graph),
      handled: this.handled,
      detourPending: this.detourPending,
      autoReroute: this.autoReroute,
    });
    this.detourPending = decision.detourPending;
    if (decision.notice) this.showNotice(decision.notice);
    if (decision.offer) this.makeOffer(decision.offer, version);
    if (!decision.route) return null;
    this.takeRoute(decision.route, version);
    return decision.route;
  }

  private showProgress(
    route: Route,
    snap: RouteSnap,
    fix: { x: number; y: number },
    moved: number,
    graph: RoadGraph,
  ): void {
    const { s } = snap;
    const model = this.alertModel(graph);
    const first = alertsAhead(route, s, model.edges)[0];
    const distanceM = first ? (first.at - s) * METRES_PER_PX : Infinity;
    this.aheadValue.set(
      first && distanceM <= AHEAD_M
        ? { id: first.alert.id, blocks: first.alert.blocks, distanceM, ...alertAbout(graph, first) }
        : null,
    );
    const onRoute = snap.dist <= ON_ROUTE_PX;
    if (onRoute && !this.backwards) {
      const heading = segmentHeading(route, snap.seg);
      this.poseValue.set({ x: snap.x, y: snap.y, heading, speedKmh: this.tracker.getSpeedKmh() });
      this.lastSnap = nearestEdge(graph, snap.x, snap.y, POSE_SNAP_PX);
    } else this.showUnguided(fix, moved, graph);
    this.progressValue.set({
      s,
      seg: snap.seg,
      onRoute,
      forward: !this.backwards,
      next: nextStep(route, s),
      then: thenStep(route, s),
      remainingM: Math.max(0, routeLengthPx(route) - s) * METRES_PER_PX,
      remainingS: remainingTimeS(route, s),
    });
    this.lastProgress = { routeId: route.id, s };
  }

  private checkArrival(
    route: Route,
    snap: RouteSnap,
    fix: { x: number; y: number },
    destination: MapDestination,
  ): void {
    const leftM = Math.max(0, routeLengthPx(route) - snap.s) * METRES_PER_PX;
    const straightM = Math.hypot(destination.x - fix.x, destination.y - fix.y) * METRES_PER_PX;
    if (leftM > ARRIVED_ALONG_M && straightM > ARRIVED_STRAIGHT_M) {
      this.statusValue.set('active');
      return;
    }
    this.statusValue.set('arrived');
    // Starting or cancelling navigation cancels this timer, so it only ever ends the navigation that arrived.
    this.cancelArrival = this.clock.after(ARRIVED_END_MS, () => this.cancelNavigation());
  }

  private showUnguided(fix: { x: number; y: number }, moved: number, graph: RoadGraph | null): void {
    const { pose, snap } = unguidedPose({
      fix,
      moved,
      graph,
      previous: this.pose(),
      lastSnap: this.lastSnap,
      movementHeading: this.movementHeading,
      speedKmh: this.tracker.getSpeedKmh(),
    });
    this.lastSnap = snap;
    this.poseValue.set(pose);
  }

  private showNotice(fields: NoticeFields): void {
    this.clearNotice();
    const notice = { id: ++this.noticeCount, ...fields };
    this.noticeValue.set(notice);
    this.cancelNoticeTimer = this.clock.after(NOTICE_MS, () => this.run(() => this.clearNotice()));
  }

  private clearNotice(): void {
    this.cancelNoticeTimer?.();
    this.cancelNoticeTimer = null;
    this.noticeValue.set(null);
  }

  private makeOffer(fields: OfferFields, version: number): void {
    this.dropOffer();
    this.offerVersion = version;
    this.offerValue.set({ ...fields, expiresAt: this.clock.now() + OFFER_MS });
    this.cancelOfferTimer = this.clock.after(OFFER_MS, () => this.run(() => this.dropOffer()));
  }

  private dropOffer(): void {
    this.cancelOfferTimer?.();
    this.cancelOfferTimer = null;
    this.offerValue.set(null);
  }
}
