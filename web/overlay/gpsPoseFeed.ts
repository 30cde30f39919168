// The GPS view's displayed pose: each new own position of the payload goes to a position tracker, and the
// animation loop reads the pose to draw from it until the vehicle stands still, the tracker stops blending and
// 1600 ms have passed since the last change. Other players glide to each new position over the same time.
import { createEffect, createSignal, on, type Accessor } from 'solid-js';
import type { Maneuver } from '../map/maneuver';
import { PositionTracker, type TrackerRoute } from '../map/positionTracker';
import type { Point } from '../map/roadGeometry';
import type { RoadNetwork } from '../map/roadNetwork';
import { poseOnRoute } from '../map/routeLine';
import { createAnimationLoop } from './gpsAnimation';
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
  now?: () => number;
}

const sameFix = (a: OwnFix | null, b: OwnFix | null) =>
  a?.x === b?.x && a?.y === b?.y && a?.heading === b?.heading && a?.along === b?.along;

export function createPoseFeed(inputs: PoseFeedInputs) {
  const now = inputs.now ?? (() => performance.now());
  const tracker = new PositionTracker(now);
  const [pose, setPose] = createSignal<ShownPose | null>(null);
  const [gliders, setGliders] = createSignal<Glider[]>([]);
  let lastChange = -Infinity;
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

  const step = () => {
    const at = now();
    const route = inputs.route();
    const follow = inputs.followRoute() && route !== null;
    const raw = tracker.getPose(at, trackerRoute(), follow);
    if (raw) {
      const onRoute = follow && raw.along !== null ? poseOnRoute(route!.shape, raw.along) : null;
      setPose({
        x: onRoute?.x ?? raw.x,
        y: onRoute?.y ?? raw.y,
        heading: onRoute?.heading ?? raw.heading,
        along: raw.along,
      });
    }
    setGliders(glided(at));
    return (
      tracker.isMoving() || tracker.isBlending() || inputs.hasDestination() || at - lastChange < SETTLE_MS
    );
  };
  const loop = createAnimationLoop(step);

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
      lastChange = now();
      step();
      loop.kick();
    }),
  );
  createEffect(
    on(inputs.players, (players) => {
      const at = now();
      const shown = new Map(glided(at).map((glider) => [glider.id, glider]));
      glides = new Map(
        players.map((player) => [player.id, { from: shown.get(player.id) ?? player, to: player, start: at }]),
      );
      lastChange = at;
      setGliders(glided(at));
      loop.kick();
    }),
  );
  createEffect(on(inputs.hasDestination, (destination) => destination && loop.kick()));

  return { pose, gliders };
}
