// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { callGlyphs } from './callGlyphs';
import { callKinds } from './callKindRules';

describe('call glyphs', () => {
  it('draws every kind, stroking only the wind and the traffic light', () => {
    expect(Object.keys(callGlyphs).sort()).toEqual([...callKinds].sort());
    const strokedKinds = callKinds.filter((kind) => callGlyphs[kind].stroked);
    expect(strokedKinds).toEqual(['strong_winds', 'dot_traffic_light']);
  });

  it.each(callKinds)('starts every shape of %s inside the 24 × 24 box', (kind) => {
    const { d } = callGlyphs[kind];
    expect(d).toMatch(/^M[\d\s.,MmLlHhVvCcSsQqAaZz-]+$/);
    for (const [, x, y] of d.matchAll(/M(-?[\d.]+)[\s,]*(-?[\d.]+)/g)) {
      expect([Number(x), Number(y)].every((value) => value >= 0 && value <= 24)).toBe(true);
    }
  });
});
