// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ConnectionStats } from '../engine/voiceEngine';
import {
  averageRtt,
  emptyHistory,
  latestRtt,
  peakRtt,
  sparklinePoints,
  sparklineScale,
  statsColour,
  withSample,
} from './connectionSamples';

const sample = (changes: Partial<ConnectionStats>): ConnectionStats => ({
  rttMs: null,
  lossPct: null,
  packetsSent: 0,
  packetsLost: 0,
  ...changes,
});
const historyOf = (samples: Partial<ConnectionStats>[]) =>
  samples.map(sample).reduce(withSample, emptyHistory());

describe('connection samples', () => {
  it.each([
    { rtts: [80, 90, 250], latest: 250, colour: 'red', average: 140, peak: 250, scale: 250 },
    { rtts: [20, 30.4, 41], latest: 41, colour: 'green', average: 30, peak: 41, scale: 60 },
    { rtts: [150], latest: 150, colour: 'yellow', average: 150, peak: 150, scale: 150 },
    { rtts: [], latest: null, colour: 'neutral', average: null, peak: null, scale: 60 },
  ])('round trips $rtts: latest $latest ($colour), average $average, peak $peak, scale $scale', (row) => {
    const history = historyOf(row.rtts.map((rttMs) => ({ rttMs })));
    expect([latestRtt(history), statsColour(history), averageRtt(history), peakRtt(history)]).toEqual([
      row.latest,
      row.colour,
      row.average,
      row.peak,
    ]);
    expect(sparklineScale(history.rtts)).toBe(row.scale);
  });

  it.each([
    [
      'from the packet counters of two samples',
      [{ packetsSent: 100 }, { packetsSent: 190, packetsLost: 10 }],
      10,
    ],
    ['as the sample reports it', [{ lossPct: 2.5 }], 2.5],
    ['never below 0', [{ packetsLost: 5 }, { packetsSent: 10, packetsLost: 2 }], 0],
    ['as 0 when nothing moved', [{ packetsSent: 7 }, { packetsSent: 7 }], 0],
    ['as unknown from one sample without a figure', [{ packetsSent: 7 }], null],
  ])('gives the loss %s', (_, samples, loss) => {
    expect(historyOf(samples).lossPct).toBe(loss);
  });

  it('colours by loss when the latency is fine', () => {
    expect(statsColour(historyOf([{ rttMs: 20, lossPct: 6 }]))).toBe('red');
    expect(statsColour(historyOf([{ rttMs: 20, lossPct: 1.5 }]))).toBe('yellow');
  });

  it('keeps the last 40 round trips, rounded', () => {
    const history = historyOf(Array.from({ length: 45 }, (_, index) => ({ rttMs: index + 0.4 })));
    expect(history.rtts).toHaveLength(40);
    expect(history.rtts[0]).toBe(5);
  });

  it('draws the sparkline over 220 × 60 with one decimal', () => {
    expect(sparklinePoints([80, 90, 250])).toBe('0.0,40.8 5.6,38.4 11.3,0.0');
    expect(sparklinePoints([30, 60])).toBe('0.0,30.0 5.6,0.0');
  });
});
