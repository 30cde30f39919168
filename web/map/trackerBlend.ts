// Hides the jump a new fix would cause: an offset that fades from the old
// prediction into the new one, or a short transition after a fix that does
// not fit the prediction.
import { angleDiff, type EdgeShape } from './roadGeometry';
import { poseOnRoute } from './routeLine';
import { MAX_AHEAD_BLEND_MS, MAX_BEHIND_BLEND_MS, MIN_BLEND_MS, STOPPED_BLEND_MS } from './trackerConstants';
import type { Pose } from './trackerPredict';

export type BlendEase = 'smooth' | 'out';

export interface ErrorOffset {
  x: number;
  y: number;
  along: number;
  alongValid: boolean;
  heading: number;
  start: number;
  durationMs: number;
  ease: BlendEase;
}

export interface Transition {
  from: Pose;
  to: Pose;
  startTime: number;
  durationMs: number;
}

export function easeOutCubic(f: number): number {
  return 1 - (1 - f) ** 3;
}

function smoothstep(f: number): number {
  return f * f * (3 - 2 * f);
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function normalized(heading: number): number {
  return ((heading % 360) + 360) % 360;
}

/** lead in px (positive when the prediction was ahead of the fix), speed in px/s. */
export function blendTiming(
  lead: number,
  speed: number,
  stopped: boolean,
): { ease: BlendEase; durationMs: number } {
  const pace = Math.max(speed, 1);
  if (lead > 0)
    return {
      ease: 'smooth',
      durationMs: stopped
        ? STOPPED_BLEND_MS
        : clamp((lead / (0.5 * pace)) * 1000, MIN_BLEND_MS, MAX_AHEAD_BLEND_MS),
    };
  return { ease: 'out', durationMs: clamp((-lead / pace) * 1000, MIN_BLEND_MS, MAX_BEHIND_BLEND_MS) };
}

/** The pose part-way through a transition, or null once it is over. */
export function transitionPose(transition: Transition, now: number, speedKmh: number): Pose | null {
  const f = Math.max(0, (now - transition.startTime) / transition.durationMs);
  if (f >= 1) return null;
  const e = easeOutCubic(f);
  const { from, to } = transition;
  const along =
    from.along !== null && to.along !== null ? from.along + (to.along - from.along) * e : to.along;
  return {
    x: from.x + (to.x - from.x) * e,
    y: from.y + (to.y - from.y) * e,
    heading: normalized(from.heading + angleDiff(from.heading, to.heading) * e),
    along,
    routeId: to.routeId,
    speedKmh,
    isPredicted: false,
    trail: to.trail,
  };
}

/** The pose with what remains of the offset at `now`; `done` once it has faded out. */
export function applyOffset(
  pose: Pose,
  offset: ErrorOffset,
  now: number,
  routeShape: EdgeShape | null,
): { pose: Pose; done: boolean } {
  const i = Math.min(1, Math.max(0, (now - offset.start) / offset.durationMs));
  const c = 1 - (offset.ease === 'smooth' ? smoothstep(i) : easeOutCubic(i));
  const done = i >= 1;
  if (offset.alongValid && routeShape && pose.along !== null) {
    const along = pose.along + offset.along * c;
    return { pose: { ...pose, ...poseOnRoute(routeShape, along), along }, done };
  }
  return {
    pose: {
      ...pose,
      x: pose.x + offset.x * c,
      y: pose.y + offset.y * c,
      heading: normalized(pose.heading + offset.heading * c),
      along: pose.along === null ? null : pose.along + offset.along * c,
    },
    done,
  };
}
