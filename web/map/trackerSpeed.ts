// Speed and acceleration estimated from the gaps between position fixes, and
// the gap the next fix is expected after.
import {
  DEFAULT_GAP_MS,
  FAR_SAMPLE_WEIGHT,
  GAP_SPEED_WEIGHT,
  KEPT_GAPS,
  MAX_ACCELERATION,
  MAX_BRAKING,
  MAX_EXPECTED_GAP_MS,
  MAX_KEPT_GAP_MS,
  MAX_SPEED,
  MIN_EXPECTED_GAP_MS,
  MIN_KEPT_GAP_MS,
  MIN_WINDOW_S,
  NEAR_SAMPLE_SPEED,
  NEAR_SAMPLE_WEIGHT,
  WINDOW_FIXES,
  WINDOW_SPEED_WEIGHT,
} from './trackerConstants';

export interface HistoryFix {
  x: number;
  y: number;
  along: number | null;
  time: number;
}

/** Speeds in px/s, acceleration in px/s², gap length in s. */
export interface Motion {
  speed: number;
  acceleration: number;
  gapSpeed: number | null;
  gapLength: number;
  stopped: boolean;
  history: HistoryFix[];
  gaps: number[];
}

export function newMotion(): Motion {
  return { speed: 0, acceleration: 0, gapSpeed: null, gapLength: 0, stopped: true, history: [], gaps: [] };
}

/** Forgets how the car moved; the known fix gaps stay. */
export function resetMotion(motion: Motion): void {
  Object.assign(motion, { ...newMotion(), gaps: motion.gaps });
}

export function recordGap(motion: Motion, gapMs: number): void {
  if (gapMs < MIN_KEPT_GAP_MS || gapMs > MAX_KEPT_GAP_MS) return;
  motion.gaps.push(gapMs);
  if (motion.gaps.length > KEPT_GAPS) motion.gaps.shift();
}

export function expectedGapMs(gaps: readonly number[]): number {
  if (gaps.length < 2) return DEFAULT_GAP_MS;
  const sorted = [...gaps].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return Math.min(MAX_EXPECTED_GAP_MS, Math.max(MIN_EXPECTED_GAP_MS, median));
}

/** A fix that barely moved: the car stands. */
export function markStopped(motion: Motion, dt: number): void {
  Object.assign(motion, {
    stopped: true,
    speed: 0,
    acceleration: 0,
    gapSpeed: 0,
    gapLength: dt,
    history: [],
  });
}

/**
 * Takes the speed over one gap of dt seconds in which the car covered
 * `distance` px and reached `fix`. The window speed measures along the route
 * when both ends of the window carry an along position.
 */
export function sampleSpeed(motion: Motion, distance: number, dt: number, fix: HistoryFix): void {
  const sample = Math.min(MAX_SPEED, distance / dt);
  motion.acceleration =
    motion.gapSpeed === null
      ? 0
      : Math.min(
          MAX_ACCELERATION,
          Math.max(-MAX_BRAKING, (sample - motion.gapSpeed) / ((dt + motion.gapLength) / 2)),
        );
  motion.history.push(fix);
  if (motion.history.length > WINDOW_FIXES) motion.history.shift();
  let value = sample;
  const oldest = motion.history[0];
  const age = (fix.time - oldest.time) / 1000;
  if (motion.history.length >= 2 && age >= MIN_WINDOW_S) {
    const span =
      oldest.along !== null && fix.along !== null
        ? fix.along - oldest.along
        : Math.hypot(fix.x - oldest.x, fix.y - oldest.y);
    const windowSpeed = Math.min(MAX_SPEED, Math.max(0, span) / age);
    value = GAP_SPEED_WEIGHT * sample + WINDOW_SPEED_WEIGHT * windowSpeed;
  }
  if (motion.stopped) motion.speed = value;
  else {
    const weight =
      Math.abs(value - motion.speed) <= NEAR_SAMPLE_SPEED ? NEAR_SAMPLE_WEIGHT : FAR_SAMPLE_WEIGHT;
    motion.speed += (value - motion.speed) * weight;
  }
  motion.stopped = false;
  motion.gapSpeed = sample;
  motion.gapLength = dt;
}
