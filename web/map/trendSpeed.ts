// The speed the car is expected to reach t seconds after the last fix, and
// how far the prediction is trusted after a long silence.
import {
  CONFIDENCE_DECAY_PER_S,
  CONFIDENT_GAP_FACTOR,
  CONFIDENT_S,
  MAX_SPEED,
  MIN_CONFIDENCE,
  TREND_DOWN_FACTOR,
  TREND_S,
  TREND_UP_FACTOR,
  TREND_UP_LIMIT_FACTOR,
} from './trackerConstants';
import type { Motion } from './trackerSpeed';

/** limit in px/s, or null when the road states none. */
export function trendSpeed(motion: Motion, t: number, limit: number | null): number {
  const { speed, acceleration } = motion;
  let r = speed + acceleration * Math.min(TREND_S, t + motion.gapLength / 2);
  if (acceleration > 0)
    r = Math.min(
      r,
      limit === null ? TREND_UP_FACTOR * speed : Math.max(speed, TREND_UP_LIMIT_FACTOR * limit),
    );
  else if (acceleration < 0) r = Math.max(r, TREND_DOWN_FACTOR * speed);
  return Math.min(MAX_SPEED, Math.max(0, r));
}

export function confidence(t: number, expectedGapMs: number): number {
  const confidentFor = Math.max(CONFIDENT_S, (CONFIDENT_GAP_FACTOR * expectedGapMs) / 1000 + 1);
  if (t <= confidentFor) return 1;
  return Math.max(MIN_CONFIDENCE, 1 - CONFIDENCE_DECAY_PER_S * (t - confidentFor));
}
