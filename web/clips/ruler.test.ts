// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { minorStep, rulerStep, rulerTicks } from './ruler';

describe('rulerStep and minorStep', () => {
  it.each([
    // pixels per second, major step, minor step
    [400, 0.2, 0.04],
    [700, 0.1, 0.02],
    [70, 1, 0.2],
    [69.9, 2, 0.4],
    [10, 10, 2],
    [4, 30, 6],
    [1, 120, 24],
    [0.2, 600, 120],
    [0.25, 300, 60],
  ])('at %s px/s: major %s, minor %s', (scale, major, minor) => {
    expect(rulerStep(scale)).toBe(major);
    expect(minorStep(major, scale)).toBe(minor);
  });

  it('leaves out minor ticks closer than 9 px', () => {
    expect(minorStep(2, 22)).toBeUndefined();
    expect(minorStep(2, 22.5)).toBe(0.4);
  });
});

describe('rulerTicks', () => {
  it('covers the whole of a fitted edit with labelled majors every step', () => {
    // 78 s at 10 px/s: majors every 10 s, minors every 2 s.
    const ticks = rulerTicks({ scale: 10, scroll: 0 }, 800, 78);
    expect(ticks[0]).toEqual({ t: 0, label: '0:00' });
    expect(ticks.at(-1)?.t).toBe(78);
    expect(ticks.filter((tick) => tick.label).map((tick) => tick.label)).toEqual([
      '0:00',
      '0:10',
      '0:20',
      '0:30',
      '0:40',
      '0:50',
      '1:00',
      '1:10',
    ]);
    expect(ticks).toHaveLength(40);
  });

  it('labels steps below a second with tenths', () => {
    const labels = rulerTicks({ scale: 400, scroll: 0 }, 200, 10)
      .filter((tick) => tick.label)
      .map((tick) => tick.label);
    expect(labels.slice(0, 3)).toEqual(['0:00.0', '0:00.2', '0:00.4']);
  });

  it.each([
    ['a scrolled view of a long edit', { scale: 400, scroll: 40_000 }, 800, 300],
    ['a view near the end', { scale: 20, scroll: 5200 }, 800, 300],
  ])('makes only the ticks of %s and one step beside it', (_, view, width, total) => {
    const ticks = rulerTicks(view, width, total);
    const step = 400 === view.scale ? 0.2 : 5;
    const first = (view.scroll - 10) / view.scale;
    const last = (view.scroll + width - 10) / view.scale;
    expect(ticks[0].t).toBeGreaterThanOrEqual(first - step - 1e-9);
    expect(ticks[0].t).toBeLessThanOrEqual(first);
    expect(ticks.at(-1)!.t).toBeLessThanOrEqual(Math.min(total, last + step) + 1e-9);
    expect(ticks.length).toBeLessThan(((width / view.scale + 2 * step) / step) * 5 + 2);
  });
});
