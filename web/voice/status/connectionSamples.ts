// The latency and loss figures behind the connection indicator: the last 40 round trips, the last loss
// figure, and the sparkline drawn from them.
import type { ConnectionStats } from '../engine/voiceEngine';

export const SAMPLES_KEPT = 40;
export const SPARKLINE_WIDTH = 220;
export const SPARKLINE_HEIGHT = 60;

export interface SampleHistory {
  rtts: number[];
  lossPct: number | null;
  previous: { packetsSent: number; packetsLost: number } | null;
}

export const emptyHistory = (): SampleHistory => ({ rtts: [], lossPct: null, previous: null });

/** The history after one sample; without a loss figure the loss comes from the packet counters. */
export function withSample(history: SampleHistory, sample: ConnectionStats): SampleHistory {
  const rtts =
    sample.rttMs === null ? history.rtts : [...history.rtts, Math.round(sample.rttMs)].slice(-SAMPLES_KEPT);
  let loss = sample.lossPct;
  if (loss === null && history.previous) {
    const lost = sample.packetsLost - history.previous.packetsLost;
    const sent = sample.packetsSent - history.previous.packetsSent;
    loss = lost + sent === 0 ? 0 : (lost / (lost + sent)) * 100;
  }
  return {
    rtts,
    lossPct: loss === null ? history.lossPct : Math.max(0, loss),
    previous: { packetsSent: sample.packetsSent, packetsLost: sample.packetsLost },
  };
}

export const latestRtt = (history: SampleHistory) => history.rtts.at(-1) ?? null;

export const averageRtt = (history: SampleHistory) =>
  history.rtts.length === 0
    ? null
    : Math.round(history.rtts.reduce((sum, rtt) => sum + rtt, 0) / history.rtts.length);

export const peakRtt = (history: SampleHistory) =>
  history.rtts.length === 0 ? null : Math.max(...history.rtts);

export type StatsColour = 'neutral' | 'red' | 'yellow' | 'green';

export function statsColour(history: SampleHistory): StatsColour {
  const latest = latestRtt(history);
  const loss = history.lossPct ?? 0;
  if (latest === null) return 'neutral';
  if (latest > 200 || loss > 5) return 'red';
  if (latest > 100 || loss > 1) return 'yellow';
  return 'green';
}

/** The sparkline's vertical scale: the largest sample, at least 60 ms. */
export const sparklineScale = (rtts: readonly number[]) => Math.max(SPARKLINE_HEIGHT, ...rtts);

/** The polyline's points, "x,y" with one decimal each. */
export function sparklinePoints(rtts: readonly number[]): string {
  const max = sparklineScale(rtts);
  return rtts
    .map((rtt, index) => {
      const x = (index * SPARKLINE_WIDTH) / (SAMPLES_KEPT - 1);
      const y = SPARKLINE_HEIGHT - (rtt / max) * SPARKLINE_HEIGHT;
      return `${x.toFixed(1)},${y.toFixed(1)}`;
    })
    .join(' ');
}
