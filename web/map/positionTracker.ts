// Turns sparse position fixes into a continuous pose for display and
// guidance. Pure given `now`: the clock is read only when a fix arrives with
// neither a `now` nor a time of its own.
import { angleDiff, bearingOf, roundTenth, type EdgeShape, type Point } from './roadGeometry';
import { buildRoadGraph, type RoadGraph } from './roadGraph';
import { METRES_PER_PX, type RoadNetwork } from './roadNetwork';
import { routeShape, poseOnRoute } from './routeLine';
import { applyOffset, blendTiming, transitionPose, type ErrorOffset, type Transition } from './trackerBlend';
import {
  JUMP_PX,
  MOVING_SPEED,
  SIMILAR_ALONG_PX,
  SIMILAR_HEADING_DEG,
  SIMILAR_PX,
  SPEED_GAP_S,
  STOPPED_PX,
  TRANSITION_MS,
  kmhOf,
  mphOf,
} from './trackerConstants';
import {
  fixPose,
  predictRaw,
  shownSpeedKmh,
  type Pose,
  type TrackedFix,
  type TrackerRoute,
} from './trackerPredict';
import {
  expectedGapMs,
  markStopped,
  newMotion,
  recordGap,
  resetMotion,
  sampleSpeed,
  type Motion,
} from './trackerSpeed';

export type { Pose, TrackerRoute } from './trackerPredict';

export interface Fix {
  x: number;
  y: number;
  heading?: number;
  along?: number;
  routeId?: number;
  time?: number;
  trail?: Point[];
}

export interface FixOptions {
  route?: TrackerRoute;
  followRoute?: boolean;
  now?: number;
}

export interface FixAnswer {
  isSimilar: boolean;
  errorDistanceM: number;
  action: 'smooth_blend' | 'recalculate';
  realPos: { x: number; y: number };
  predPos: { x: number; y: number };
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function polylineLength(points: readonly Point[]): number {
  return routeShape(points).len;
}

export class PositionTracker {
  private lastFix: TrackedFix | null = null;
  private prevFix: TrackedFix | null = null;
  private motion: Motion = newMotion();
  private offset: ErrorOffset | null = null;
  private transition: Transition | null = null;
  private lastShown: { routeId: number; along: number } | null = null;
  private cachedRoute: { id: number; shape: EdgeShape } | null = null;
  private graph: RoadGraph | null = null;
  private inputNodes = new Set<number>();

  constructor(private readonly clock: () => number = () => Date.now()) {}

  setNetwork(network: RoadNetwork | null): void {
    this.graph = network && network.edges.length > 0 ? buildRoadGraph(network) : null;
    this.inputNodes = new Set((network?.intersections ?? []).flatMap((box) => box.inputs));
  }

  feedFix(raw: Fix, options: FixOptions = {}): FixAnswer {
    if (!finite(raw.x) || !finite(raw.y)) {
      const here = this.lastFix ? { x: this.lastFix.x, y: this.lastFix.y } : { x: 0, y: 0 };
      return { isSimilar: true, errorDistanceM: 0, action: 'smooth_blend', realPos: here, predPos: here };
    }
    const now = finite(options.now) ? options.now : finite(raw.time) ? raw.time : this.clock();
    const fix: TrackedFix = {
      x: raw.x,
      y: raw.y,
      heading: finite(raw.heading) ? raw.heading : undefined,
      along: finite(raw.along) ? raw.along : undefined,
      routeId: raw.routeId,
      time: now,
      trail: raw.trail,
    };
    const { route, followRoute = false } = options;
    this.shapeOf(route);
    const last = this.lastFix;
    if (!last) {
      this.lastFix = fix;
      resetMotion(this.motion);
      this.offset = null;
      this.transition = null;
      return { isSimilar: true, errorDistanceM: 0, action: 'smooth_blend', realPos: fix, predPos: fix };
    }
    const gapMs = now - last.time;
    const dt = Math.max(0.1, gapMs / 1000);
    const moved = Math.hypot(fix.x - last.x, fix.y - last.y);
    recordGap(this.motion, gapMs);
    if (fix.heading === undefined && moved >= STOPPED_PX)
      fix.heading = bearingOf(fix.x - last.x, fix.y - last.y);

    const pred = this.predict(now, route, followRoute);
    const err = Math.hypot(fix.x - pred.x, fix.y - pred.y);
    const bothAlong = followRoute && fix.along !== undefined && pred.along !== null;
    const errAlong = bothAlong ? Math.abs(fix.along! - pred.along!) : err;
    const errHeading = fix.heading === undefined ? 0 : Math.abs(angleDiff(pred.heading, fix.heading));
    const jump = err > JUMP_PX;
    const secondFix = this.prevFix === null;
    const similar =
      !jump &&
      (secondFix || (err <= SIMILAR_PX && errAlong <= SIMILAR_ALONG_PX && errHeading <= SIMILAR_HEADING_DEG));

    this.updateMotion(fix, last, { jump, moved, dt, followRoute });
    this.correctDisplay(fix, pred, { similar, jump, secondFix, bothAlong, now });

    this.prevFix = last;
    this.lastFix = fix;
    return {
      isSimilar: similar,
      errorDistanceM: roundTenth(err * METRES_PER_PX),
      action: similar ? 'smooth_blend' : 'recalculate',
      realPos: { x: fix.x, y: fix.y },
      predPos: { x: pred.x, y: pred.y },
    };
  }

  getPose(now: number, route?: TrackerRoute, followRoute = false): Pose | null {
    if (!this.lastFix) return null;
    if (this.transition) {
      const pose = transitionPose(this.transition, now, this.getSpeedKmh());
      if (pose) return pose;
      this.transition = null;
    }
    let pose = this.predict(now, route, followRoute);
    const shape = this.shapeOf(route);
    if (this.offset) {
      const blended = applyOffset(pose, this.offset, now, followRoute ? shape : null);
      pose = blended.pose;
      if (blended.done) this.offset = null;
    }
    if (followRoute && pose.along !== null && pose.routeId !== null) {
      const shown = this.lastShown;
      if (
        shape &&
        shown &&
        shown.routeId === pose.routeId &&
        pose.along < shown.along &&
        !this.motion.stopped
      )
        pose = { ...pose, ...poseOnRoute(shape, shown.along), along: shown.along };
      this.lastShown = { routeId: pose.routeId!, along: pose.along! };
    }
    return pose;
  }

  getSpeedKmh(): number {
    return shownSpeedKmh(this.motion);
  }

  getSpeedMph(): number {
    return this.motion.stopped ? 0 : Math.round(mphOf(kmhOf(this.motion.speed)));
  }

  isMoving(): boolean {
    return !this.motion.stopped && this.motion.speed >= MOVING_SPEED;
  }

  isBlending(): boolean {
    return this.offset !== null || this.transition !== null;
  }

  expectedGapMs(): number {
    return expectedGapMs(this.motion.gaps);
  }

  reset(): void {
    this.lastFix = null;
    this.prevFix = null;
    this.motion = newMotion();
    this.offset = null;
    this.transition = null;
    this.lastShown = null;
    this.cachedRoute = null;
  }

  resetMotion(): void {
    resetMotion(this.motion);
  }

  private shapeOf(route: TrackerRoute | undefined): EdgeShape | null {
    if (!route) return null;
    if (this.cachedRoute?.id !== route.id)
      this.cachedRoute = { id: route.id, shape: routeShape(route.points) };
    return this.cachedRoute.shape;
  }

  private predict(now: number, route: TrackerRoute | undefined, followRoute: boolean): Pose {
    const shape = followRoute ? this.shapeOf(route) : null;
    return predictRaw({
      now,
      fix: this.lastFix!,
      motion: this.motion,
      expectedGapMs: this.expectedGapMs(),
      graph: this.graph,
      inputNodes: this.inputNodes,
      route: route && shape ? { route, shape } : null,
    });
  }

  private updateMotion(
    fix: TrackedFix,
    last: TrackedFix,
    step: { jump: boolean; moved: number; dt: number; followRoute: boolean },
  ): void {
    const { jump, moved, dt, followRoute } = step;
    if (jump) return resetMotion(this.motion);
    if (moved < STOPPED_PX) return markStopped(this.motion, dt);
    if (dt >= SPEED_GAP_S) return;
    const sameRoute =
      followRoute && fix.along !== undefined && last.along !== undefined && fix.routeId === last.routeId;
    let distance = moved;
    if (sameRoute) {
      if (fix.along! - last.along! > 0) distance = fix.along! - last.along!;
    } else if (fix.trail && fix.trail.length >= 2) {
      const trailLength = polylineLength(fix.trail);
      if (trailLength >= moved) distance = trailLength;
    }
    sampleSpeed(this.motion, distance, dt, {
      x: fix.x,
      y: fix.y,
      along: sameRoute ? fix.along! : null,
      time: fix.time,
    });
  }

  private correctDisplay(
    fix: TrackedFix,
    pred: Pose,
    step: { similar: boolean; jump: boolean; secondFix: boolean; bothAlong: boolean; now: number },
  ): void {
    const { similar, jump, secondFix, bothAlong, now } = step;
    this.offset = null;
    if (!similar) {
      this.lastShown = null;
      this.transition = jump
        ? null
        : { from: pred, to: fixPose(fix, this.getSpeedKmh()), startTime: now, durationMs: TRANSITION_MS };
      return;
    }
    this.transition = null;
    if (secondFix) return;
    const ox = pred.x - fix.x;
    const oy = pred.y - fix.y;
    const along = bothAlong ? pred.along! - fix.along! : 0;
    const h = (pred.heading * Math.PI) / 180;
    const lead = bothAlong ? along : ox * Math.sin(h) - oy * Math.cos(h);
    const timing = blendTiming(lead, this.motion.speed, this.motion.stopped);
    this.offset = {
      x: ox,
      y: oy,
      along,
      alongValid: bothAlong,
      heading: fix.heading === undefined ? 0 : angleDiff(fix.heading, pred.heading),
      start: now,
      ...timing,
    };
  }
}
