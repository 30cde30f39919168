// The channel room's connection as the status panel shows it: round trip, loss and packet counts, read from the
// publishing peer connection's statistics.
import type { RoomAdapter } from '../rooms/RoomAdapter';

export interface ConnectionStats {
  rttMs: number | null;
  lossPct: number | null;
  packetsSent: number;
  packetsLost: number;
}

const numberOr = <T>(value: unknown, fallback: T) => (typeof value === 'number' ? value : fallback);

/** The room's figures now; null without a room or where its statistics cannot be read. */
export async function sampleConnectionStats(room: RoomAdapter | null): Promise<ConnectionStats | null> {
  if (!room) return null;
  let report: RTCStatsReport | null;
  try {
    report = await room.statistics();
  } catch {
    return null;
  }
  if (!report) return null;
  let pairRtt: number | null = null;
  let remote: Record<string, unknown> | null = null;
  let packetsSent = 0;
  report.forEach((stats: Record<string, unknown>) => {
    if (stats.type === 'candidate-pair' && stats.state === 'succeeded') {
      pairRtt = numberOr(stats.currentRoundTripTime, pairRtt);
    } else if (stats.type === 'remote-inbound-rtp') {
      remote = stats;
    } else if (stats.type === 'outbound-rtp' && stats.kind === 'audio') {
      packetsSent = numberOr(stats.packetsSent, packetsSent);
    }
  });
  const inbound = remote as Record<string, unknown> | null;
  const remoteRtt = numberOr(inbound?.roundTripTime, null);
  const rtt = pairRtt ?? remoteRtt;
  const fraction = numberOr(inbound?.fractionLost, null);
  return {
    rttMs: rtt === null ? null : rtt * 1000,
    lossPct: fraction === null ? null : fraction * 100,
    packetsSent,
    packetsLost: numberOr(inbound?.packetsLost, 0),
  };
}
