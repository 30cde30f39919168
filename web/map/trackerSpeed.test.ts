// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { kmhOf, pxPerSecond } from './trackerConstants';
import { expectedGapMs, newMotion, recordGap, sampleSpeed } from './trackerSpeed';

const at = (x: number, time: number) => ({ x, y: 0, along: null, time });

describe('speed estimation', () => {
  it('takes the first sample directly and then smooths with 0.4 near the estimate, 0.85 farther off', () => {
    const motion = newMotion();
    const v = (kmh: number) => pxPerSecond(kmh);
    sampleSpeed(motion, v(36) * 0.5, 0.5, at(0, 0));
    expect(kmhOf(motion.speed)).toBeCloseTo(36);
    sampleSpeed(motion, v(40) * 0.5, 0.5, at(0, 500));
    // Window of 0.5 s is too short to mix in: the sample alone, weight 0.4.
    expect(kmhOf(motion.speed)).toBeCloseTo(36 + 0.4 * 4);
    const before = motion.speed;
    sampleSpeed(motion, v(80) * 0.2, 0.2, at(0, 700));
    expect(motion.speed).toBeCloseTo(before + 0.85 * (v(80) - before));
  });

  it('mixes 0.7 of the gap speed with 0.3 of the speed over the last three fixes', () => {
    const motion = newMotion();
    sampleSpeed(motion, 10, 1, at(10, 1000));
    sampleSpeed(motion, 10, 1, at(20, 2000));
    // Window: from x=10 at 1 s to x=40 at 3 s.
    const before = motion.speed;
    sampleSpeed(motion, 20, 1, at(40, 3000));
    const mixed = 0.7 * 20 + 0.3 * (30 / 2);
    expect(motion.speed).toBeCloseTo(before + 0.85 * (mixed - before));
    expect(motion.history).toHaveLength(3);
  });

  it('clamps acceleration to +3 / −5 m/s² and never exceeds 260 km/h', () => {
    const motion = newMotion();
    sampleSpeed(motion, 10, 1, at(0, 0));
    sampleSpeed(motion, 1000, 1, at(0, 1000));
    expect(motion.acceleration * 0.628).toBeCloseTo(3);
    sampleSpeed(motion, 0.001, 1, at(0, 2000));
    expect(motion.acceleration * 0.628).toBeCloseTo(-5);
    sampleSpeed(motion, 1e6, 1, at(0, 3000));
    expect(motion.gapSpeed).toBeCloseTo(pxPerSecond(260));
    expect(kmhOf(motion.speed)).toBeLessThanOrEqual(260);
  });

  it.each([
    [[], 8000],
    [[3000], 8000],
    [[3000, 5000, 4000], 4000],
    [[600, 700], 1000],
    [[25_000, 29_000], 20_000],
    [[100, 40_000, 3000], 8000],
  ])('expected gap for gaps %j is %i ms', (gaps, expected) => {
    const motion = newMotion();
    for (const gap of gaps) recordGap(motion, gap);
    expect(expectedGapMs(motion.gaps)).toBe(expected);
  });
});
