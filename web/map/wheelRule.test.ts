// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { wheelDelta, wheelZoomed } from './wheelRule';

describe('the wheel rule', () => {
  it.each([
    ['pixels', 0, 30, 30],
    ['lines', 1, 3, 48],
    ['lines past the cap', 1, -10, -120],
    ['a page', 2, 1, 120],
    ['a small part of a page', 2, -0.1, -28],
  ])('counts %s and caps a step at 120', (_, mode, delta, px) => {
    expect(wheelDelta(delta, mode, 280)).toBeCloseTo(px, 12);
  });

  it.each([
    ['the mini map', { min: 0.02, max: 4 }],
    ['pick mode', { min: 0.03, max: 4 }],
  ])('keeps %s within its own limits however far the wheel turns', (_, limits) => {
    let zoom = 1;
    for (let i = 0; i < 200; i++) zoom = wheelZoomed(zoom, -120, 0, 280, limits);
    expect(zoom).toBe(limits.max);
    for (let i = 0; i < 400; i++) zoom = wheelZoomed(zoom, 5, 1, 280, limits);
    expect(zoom).toBe(limits.min);
    expect(wheelZoomed(1, -1, 1, 280, limits)).toBeCloseTo(Math.exp(16 * 0.0016), 12);
  });
});
