// The snapshots the main window sends its pop-outs, whole on every change, and what a pop-out shows before
// the first one arrives.
import type { Frame } from '../../voice/realtime/fields';
import type { LostSignal } from '../../voice/realtime/mapFeed';
import { isRecord } from '../../foundation/api/request';

export interface PopoutMapFeed {
  players: Frame[];
  alarms: unknown[];
  civilians: unknown[];
  lostSignals: LostSignal[];
  profileNames: unknown;
  qrrs: unknown[];
  roadAlerts: unknown[];
  dutyStatuses: Record<string, Frame>;
  bodycamSharers: Frame[];
  canViewCivilians: boolean;
  teamCallsOnly: boolean;
  canViewBodycams: boolean;
  bodycamToken: string | null;
  bodycamUrl: string | null;
}

export interface PopoutBodycamsFeed {
  sharers: Frame[];
  token: string | null;
  url: string | null;
  canView: boolean;
}

export const emptyMapFeed = (): PopoutMapFeed => ({
  players: [],
  alarms: [],
  civilians: [],
  lostSignals: [],
  profileNames: {},
  qrrs: [],
  roadAlerts: [],
  dutyStatuses: {},
  bodycamSharers: [],
  canViewCivilians: false,
  teamCallsOnly: false,
  canViewBodycams: false,
  bodycamToken: null,
  bodycamUrl: null,
});

export const emptyBodycamsFeed = (): PopoutBodycamsFeed => ({
  sharers: [],
  token: null,
  url: null,
  canView: false,
});

/**
 * A received snapshot over the empty one: a field of the wrong kind keeps its empty value, so the views never
 * meet a list that is not a list.
 */
export function readFeed<T extends object>(empty: T, payload: unknown): T {
  if (!isRecord(payload)) return empty;
  const read = { ...empty } as Record<string, unknown>;
  for (const [field, fallback] of Object.entries(empty)) {
    const value = payload[field];
    const fits =
      fallback === null
        ? typeof value === 'string'
        : Array.isArray(fallback)
          ? Array.isArray(value)
          : typeof value === typeof fallback && value !== null && !Array.isArray(value);
    if (fits) read[field] = value;
  }
  return read as T;
}
