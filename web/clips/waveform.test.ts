// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { barHalfHeight, waveformColumnCount, waveformColumns, waveformPath } from './waveform';

describe('waveformColumnCount', () => {
  it.each([
    [1, 1],
    [300, 100],
    [302, 100],
    [9000, 3000],
    [50_000, 3000],
  ])('a %s px block gets %s columns', (width, columns) => expect(waveformColumnCount(width)).toBe(columns));
});

describe('waveformColumns', () => {
  const spike = (length: number, at: number, value: number) => {
    const samples = new Float32Array(length);
    samples[at] = value;
    return samples;
  };

  it.each([
    ['at the start', 0, 0],
    ['inside the third column', 250, 2],
    ['in the last sample', 999, 9],
  ])('puts a single spike %s into its column', (_, at, column) => {
    const values = waveformColumns(spike(1000, at, -0.5), 0, 1000, 10);
    expect([...values].map((value, index) => (value > 0 ? index : -1)).filter((index) => index >= 0)).toEqual(
      [column],
    );
    expect(values[column]).toBe(0.5);
  });

  it('reads only the segment span of the buffer, and holds values to 1', () => {
    const samples = spike(1000, 100, 3);
    samples[600] = 0.25;
    expect([...waveformColumns(samples, 500, 700, 2)]).toEqual([0, 0.25]);
    expect(waveformColumns(samples, 0, 200, 1)[0]).toBe(1);
  });

  it('reads every k-th sample of a long span, k = floor(span / 96)', () => {
    // One column over 960 samples: every 10th sample is looked at.
    expect(waveformColumns(spike(960, 500, 0.5), 0, 960, 1)[0]).toBe(0.5);
    expect(waveformColumns(spike(960, 505, 0.5), 0, 960, 1)[0]).toBe(0);
    // Below 192 samples per column the stride is 1: nothing is skipped.
    expect(waveformColumns(spike(191, 97, 0.5), 0, 191, 1)[0]).toBe(0.5);
  });

  it('answers silence for a span past the buffer', () => {
    expect([...waveformColumns(new Float32Array(10).fill(1), 20, 40, 3)]).toEqual([0, 0, 0]);
  });
});

describe('waveformPath', () => {
  it('draws a centred bar per column, at least half a pixel each way', () => {
    expect(barHalfHeight(0)).toBe(0.5);
    expect(barHalfHeight(1)).toBeCloseTo(15.2, 9);
    expect(waveformPath(Float32Array.from([0, 1]), 3)).toBe('M1.5 15.50V16.50M4.5 0.80V31.20');
  });
});
