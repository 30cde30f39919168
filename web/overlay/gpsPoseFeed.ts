// The GPS view's displayed pose: each new own position of the payload goes to a position tracker, and the
// animation loop reads the pose to draw from it while the view is shown and something in it moves: the tracker
// blends, a change came less than 1600 ms ago, or the vehicle moves and the tracker still predicts ahead of the
// last position (it holds the pose once its horizon has passed without a new one). Other players glide to each
// new position over the same 1600 ms. A frame draws only what moved a pixel or more on the screen (or turned
// as far at the view's edge): a slow drive on a wide map draws a frame a pixel, not one for every tick.
import { createEffect, createSignal, on, type Accessor } from 'solid-js';
import type { Maneuver } from '../map/maneuver';
import { PositionTracker, type TrackerRoute } from '../map/positionTracker';
import type { Point } from '../map/roadGeometry';
import type { RoadNetwork } from '../map/roadNetwork';
import { horizonS } from '../map/trackerPredict';
import { poseOnRoute } from '../map/routeLine';
import { createAnimationLoop, MAX_BLEND_STEP_WAIT_MS, MIN_STEP_PX, untilNextPixel } from './gpsAnimation';
import type { MeasuredRoute } from './gpsGuidance';

/** How long the loop runs on after the last change, and how long other players take to reach a new position. */
export const SETTLE_MS = 1600;

export interface OwnFix {
  x: number;
  y: number;
  heading: number;
  along: number | null;
  speedKmh: number;
  trail?: Point[];
}

export interface ShownPose {
  x: number;
  y: number;
  heading: number;
  along: number | null;
}

export interface Glider {
  id: string;
  x: number;
  y: number;
}

export interface PoseFeedInputs {
  fix: Accessor<OwnFix | null>;
  route: Accessor<MeasuredRoute | null>;
  maneuvers: Accessor<Maneuver[]>;
  followRoute: Accessor<boolean>;
  network: Accessor<RoadNetwork>;
  hasDestination: Accessor<boolean>;
  players: Accessor<readonly Glider[]>;
  /** Whether the view is on the screen: a hidden one keeps its pose but runs no animation. */
  shown: Accessor<boolean>;
  /** Screen pixels a map unit takes in the view, and the distance from the view's turning point to its edge. */
  pxPerUnit?: Accessor<number>;
  radiusPx?: Accessor<number>;
  now?: () => number;
}

const sameTargets = (glides: Map<string, { to: Glider }>, players: readonly Glider[]) =>
  glides.size === players.length &&
  players.every((player) => {
    const to = glides.get(player.id)?.to;
    return to?.x === player.x && to.y === player.y;
  });

const DEG = Math.PI / 180;
const turn = (a: number, b: number) => Math.abs(((((b - a) % 360) + 540) % 360) - 180);

const sameFix = (a: OwnFix | null, b: OwnFix | null) =>
  a?.x === b?.x && a?.y === b?.y && a?.heading === b?.heading && a?.along === b?.along;

export function createPoseFeed(inputs: PoseFeedInputs) {
  const now = inputs.now ?? (() => performance.now());
  const pxPerUnit = inputs.pxPerUnit ?? (() => 1);
  const radiusPx = inputs.radiusPx ?? (() => 220);
  const seen = (units: number) => units * pxPerUnit() >= MIN_STEP_PX;
  const poseMoved = (at: ShownPose | null, next: ShownPose) =>
    !at ||
    seen(Math.hypot(next.x - at.x, next.y - at.y)) ||
    seen(Math.abs((next.along ?? 0) - (at.along ?? 0))) ||
    turn(at.heading, next.heading) * DEG * radiusPx() >= MIN_STEP_PX;
  const glidersMoved = (at: readonly Glider[], next: readonly Glider[]) =>
    at.length !== next.length ||
    next.some(
      (glider, i) => glider.id !== at[i].id || seen(Math.hypot(glider.x - at[i].x, glider.y - at[i].y)),
    );
  const tracker = new PositionTracker(now);
  const [pose, setPose] = createSignal<ShownPose | null>(null);
  const [gliders, setGliders] = createSignal<Glider[]>([]);
  let lastChange = -Infinity;
  let lastFixAt = -Infinity;
  let glides = new Map<string, { from: Glider; to: Glider; start: number }>();

  const trackerRoute = (): TrackerRoute | undefined => {
    const route = inputs.route();
    return route
      ? { id: route.id, points: route.points, limits: route.limits, maneuvers: inputs.maneuvers() }
      : undefined;
  };

  const glided = (at: number) =>
    [...glides.values()].map(({ from, to, start }) => {
      const t = Math.min(1, (at - start) / SETTLE_MS);
      return { id: to.id, x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    });

  // The last step's pose, for the pace the drawing moves at on the screen.
  let lastRaw: (ShownPose & { at: number }) | null = null;
  const posePace = (next: ShownPose, at: number) => {
    if (!lastRaw || at <= lastRaw.at) return 0;
    const px =
      Math.hypot(next.x - lastRaw.x, next.y - lastRaw.y) * pxPerUnit() +
      turn(lastRaw.heading, next.heading) * DEG * radiusPx();
    return px / (at - lastRaw.at);
  };
  const glidePace = (at: number) =>
    Math.max(
      0,
      ...[...glides.values()]
        .filter(({ start }) => at - start < SETTLE_MS)
        .map(({ from, to }) => (Math.hypot(to.x - from.x, to.y - from.y) * pxPerUnit()) / SETTLE_MS),
    );

  const step = () => {
    const at = now();
    const route = inputs.route();
    const follow = inputs.followRoute() && route !== null;
    const raw = tracker.getPose(at, trackerRoute(), follow);
    const predicting = tracker.isMoving() && at - lastFixAt < horizonS(tracker.expectedGapMs()) * 1000;
    const more = inputs.shown() && (predicting || tracker.isBlending() || at - lastChange < SETTLE_MS);
    let pace = glidePace(at);
    // The last frame of a move draws where it ends, however little is left.
    if (raw) {
      const onRoute = follow && raw.along !== null ? poseOnRoute(route!.shape, raw.along) : null;
      const next = {
        x: onRoute?.x ?? raw.x,
        y: onRoute?.y ?? raw.y,
        heading: onRoute?.heading ?? raw.heading,
        along: raw.along,
      };
      if (!more || poseMoved(pose(), next)) setPose(next);
      pace = Math.max(pace, posePace(next, at));
      lastRaw = { ...next, at };
    }
    const nextGliders = glided(at);
    if (!more || glidersMoved(gliders(), nextGliders)) setGliders(nextGliders);
    if (!more) return false;
    // The next step comes as the drawing reaches a pixel; a blend, which may quicken, is looked at 10 times a
    // second at least.
    const wait = untilNextPixel(pace);
    return tracker.isBlending() ? Math.min(wait, MAX_BLEND_STEP_WAIT_MS) : wait;
  };
  const loop = createAnimationLoop(step, now);
  const animate = () => inputs.shown() && loop.kick();

  createEffect(on(inputs.network, (network) => tracker.setNetwork(network)));
  createEffect(
    on(inputs.fix, (fix, previous) => {
      if (!fix || sameFix(fix, previous ?? null)) return;
      const route = inputs.route();
      tracker.feedFix(
        {
          x: fix.x,
          y: fix.y,
          heading: fix.heading,
          along: fix.along ?? undefined,
          routeId: route?.id,
          trail: fix.trail,
        },
        { route: trackerRoute(), followRoute: inputs.followRoute() && route !== null },
      );
      lastChange = lastFixAt = now();
      step();
      animate();
    }),
  );
  createEffect(
    on(inputs.players, (players) => {
      // The same places again (a feed that repeats itself) start no glide.
      if (sameTargets(glides, players)) return;
      const at = now();
      const shown = new Map(glided(at).map((glider) => [glider.id, glider]));
      glides = new Map(
        players.map((player) => [player.id, { from: shown.get(player.id) ?? player, to: player, start: at }]),
      );
      lastChange = at;
      setGliders(glided(at));
      animate();
    }),
  );
  // A route to follow changes the pose to draw; a view shown again catches up with what moved meanwhile.
  createEffect(on(inputs.hasDestination, (destination) => destination && animate()));
  createEffect(on(inputs.shown, (shown) => shown && (step(), animate()), { defer: true }));

  return { pose, gliders };
}
