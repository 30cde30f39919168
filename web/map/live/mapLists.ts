// The live map's lists, derived from the map data: players with a position and their team colours, the calls
// worth a marker, lost signals still shown, and the duty statuses and bodycams of players by game id.
import {
  callColor,
  callKind,
  callPosition,
  isFreshCall,
  playerShownName,
  respondingCallOf,
  teamColor,
  visibleCalls,
  type CadCall,
} from '../../dispatch/cadCallHelpers';
import type { CallKind } from '../../dispatch/callKindRules';
import { isFrame, num, text, type Frame } from '../../voice/realtime/fields';
import { playerKey, type LostSignal } from '../../voice/realtime/mapFeed';

export interface MapPlayer {
  /** The lower-cased game account id. */
  id: string;
  x: number;
  y: number;
  name: string;
  callsign: string;
  team: string;
  color: string;
  glow: string;
  frame: Frame;
}

export interface MapCall {
  key: string;
  callNumber: number | null;
  x: number;
  y: number;
  kind: CallKind;
  color: string;
  call: CadCall;
}

const LOST_SHOWN_MS = 30_000;
const PHONE_COLOR = '#ffffff';

/** The players with a finite position; a player without a game id cannot be told apart and is left out. */
export function mapPlayersOf(players: readonly Frame[], profileNames: unknown): MapPlayer[] {
  const seen = new Set<string>();
  const shown: MapPlayer[] = [];
  for (const frame of players) {
    const id = playerKey(frame);
    const location = isFrame(frame.Location) ? frame.Location : {};
    const x = num(location.LocationX);
    const y = num(location.LocationY) ?? num(location.LocationZ);
    if (!id || seen.has(id) || x === undefined || y === undefined) continue;
    seen.add(id);
    const team = text(frame.Team) ?? '';
    const { color, glow } = teamColor(team);
    const name = playerShownName(frame, profileNames);
    shown.push({ id, x, y, name, callsign: text(frame.Callsign) ?? '', team, color, glow, frame });
  }
  return shown;
}

export interface CallFilter {
  teamOnly: boolean;
  team: string | null | undefined;
  nowS: number;
  maxAgeS: number;
}

/** The calls the map marks: not hidden, of the member's team when only those count, placed, and fresh. */
export function mapCallsOf(alarms: readonly unknown[], filter: CallFilter): MapCall[] {
  const calls: MapCall[] = [];
  visibleCalls(alarms, filter).forEach((call, index) => {
    const position = callPosition(call);
    if (!position || !isFreshCall(call, filter.nowS, filter.maxAgeS)) return;
    const number = num(call.CallNumber);
    const callNumber = number !== undefined && Number.isInteger(number) ? number : null;
    const kind = callKind(call);
    calls.push({
      key: callNumber === null ? `i${index}` : String(callNumber),
      callNumber,
      ...position,
      kind,
      color: kind === 'phone' ? PHONE_COLOR : callColor(kind, call.Team).color,
      call,
    });
  });
  return calls;
}

/**
 * The lost signals younger than 30 s, the entries themselves: a view keyed by entry keeps its marks while the
 * clock runs and only their countdowns change.
 */
export function shownLostSignals(lost: readonly LostSignal[], now: number): LostSignal[] {
  return lost.filter(
    (entry) => now - entry.at < LOST_SHOWN_MS && Number.isFinite(entry.x) && Number.isFinite(entry.y),
  );
}

/** The whole seconds a shown lost signal has left. */
export const lostSecondsLeft = (entry: LostSignal, now: number) =>
  Math.ceil((LOST_SHOWN_MS - (now - entry.at)) / 1000);

/** Records by their lower-cased `robloxId`, the game id the map knows players by. */
export function byGameId(records: Iterable<Frame>): Map<string, Frame> {
  const found = new Map<string, Frame>();
  for (const record of records) {
    const id = text(record.robloxId)?.trim().toLowerCase();
    if (id) found.set(id, record);
  }
  return found;
}

/** A player as lists name one: the callsign, a middle dot and the name, or the name alone. */
export const playerLabel = (player: MapPlayer) =>
  player.callsign ? `${player.callsign} · ${player.name}` : player.name;

/** The call a player's duty status says the unit responds to, or null. */
export const respondingCallOfDuty = (duty: Frame | undefined) =>
  duty ? respondingCallOf(duty.status) : null;

/** Up to 8 players whose callsign, name or game id holds `query`, letter case aside. */
export function searchPlayers(players: readonly MapPlayer[], query: string, limit = 8): MapPlayer[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [];
  return players
    .filter((player) =>
      [player.callsign, player.name, player.id].some((field) => field.toLowerCase().includes(wanted)),
    )
    .slice(0, limit);
}
