// What every dispatch view knows about the game's CAD calls: their kind and colour, who may take them, where they
// are, their Spanish wording, which ones the member has put away, and responding to one. Calls arrive as the game
// sends them, so every field is read defensively: a missing or malformed field never throws, it only leaves the
// call without what that field would have given.
import { createSignal } from 'solid-js';
import { textTables, type I18n } from '../i18n/I18nProvider';
import type { MapAreasStore } from '../map/mapAreasStore';
import { callMaxAgeS } from '../map/callExpiry';
import { isDesktopHost } from '../platform/desktopHost';
import type { ChatStore, DutyStatusInput } from '../voice/realtime/chatStore';
import { isFrame, list, num, text, texts } from '../voice/realtime/fields';
import { callPosition } from '../voice/realtime/feedPositions';
import { playerKey, playerName } from '../voice/realtime/mapFeed';

export { callPosition };
import { incidentColors, teamColors, unknownTeamColor, type CallColor } from './callColors';
import {
  dotKindRules,
  incidentKindRules,
  otherKindRules,
  policeKindRules,
  type CallKind,
  type KindRule,
} from './callKindRules';
import { callNavigation } from './callNavigation';
import { callTranslations } from './callTranslations';

/** A call of the map feed's "alarms", field names as the game's CAD sends them. */
export interface CadCall {
  /** Integer, unique in the game server. */
  CallNumber?: unknown;
  /** "police", "sheriff", "fire", "dot", "medical"/"ems", or "all"/"any" for everyone; any letter case. */
  Team?: unknown;
  /** Teams that may take the call; when non-empty it replaces Team for eligibility. */
  EligibleTeams?: unknown;
  /** The game's English call text. */
  Description?: unknown;
  /** [x, y] in map pixels, as numbers or numeric text. */
  Position?: unknown;
  PositionDescriptor?: unknown;
  /** A number when a player phoned the call in. */
  Caller?: unknown;
  /** Seconds since the Unix epoch. */
  StartedAt?: unknown;
  /** The units on scene, each "name:accountId". */
  Players?: unknown;
}

/** The realtime store's members that responding reads and writes. */
export type RespondingChat = Pick<ChatStore, 'me' | 'dutyStatuses' | 'setDutyStatus'>;

/** Where area names come from: the map areas store. */
export type CallAreas = Pick<MapAreasStore, 'nearArea'>;

type Translate = I18n['t'];

const lower = (value: unknown) => (text(value) ?? '').toLowerCase();
const isEveryTeam = (team: string) => team === 'all' || team === 'any';
const firstMatch = (rules: readonly KindRule[], description: string) =>
  rules.find(([, pattern]) => pattern.test(description))?.[0];

/** The call number, when the call carries a usable one. */
function callNumberOf(call: CadCall): number | null {
  const value = num(call.CallNumber);
  return value !== undefined && Number.isInteger(value) ? value : null;
}

export function callKind(call: CadCall): CallKind {
  const team = lower(call.Team);
  const description = lower(call.Description);
  if (isEveryTeam(team)) return firstMatch(incidentKindRules, description) ?? 'all';
  if (typeof call.Caller === 'number') return 'phone';
  if (team === 'police') return firstMatch(policeKindRules, description) ?? 'police';
  if (team === 'dot') return firstMatch(dotKindRules, description) ?? 'dot';
  if (team === 'medical' || team === 'ems') return 'medical';
  return firstMatch(otherKindRules, description) ?? 'other';
}

export function teamColor(team: unknown): CallColor {
  const key = lower(team);
  return Object.hasOwn(teamColors, key) ? teamColors[key] : unknownTeamColor;
}

/** A kind with a colour of its own keeps it; every other call takes its team's colour. */
export function callColor(kind: CallKind, team: unknown): CallColor {
  return Object.hasOwn(incidentColors, kind) ? incidentColors[kind] : teamColor(team);
}

/** The agency a unit answers for, told apart by the first character of its callsign where a team has several. */
export function teamLabel(team: unknown, callsign?: unknown): string {
  const first = (text(callsign) ?? '').charAt(0);
  switch (lower(team)) {
    case 'police':
      return { '1': 'CNP', '5': 'PL' }[first] ?? 'CNP/PL';
    case 'fire':
      return { '4': '061', '8': 'Bomberos', '9': 'Protección Civil' }[first] ?? '061/Bomberos/PC';
    case 'dot':
      return 'DT';
    case 'sheriff':
      return 'Guardia Civil';
    case 'medical':
    case 'ems':
      return '061/PC';
    default:
      return text(team) ?? '';
  }
}

/**
 * The name to show for a player of the map feed: the member profile's name for its account id where the service
 * knows one, else the name the game gives.
 */
export function playerShownName(player: unknown, profileNames: unknown): string {
  const frame = isFrame(player) ? player : {};
  const names = isFrame(profileNames) ? profileNames : {};
  const key = playerKey(frame);
  return (Object.hasOwn(names, key) ? text(names[key]) : undefined) ?? playerName(frame);
}

export function isEligible(call: CadCall, memberTeam: string | null | undefined): boolean {
  const callTeam = lower(call.Team);
  if (isEveryTeam(callTeam)) return true;
  if (!memberTeam) return false;
  const team = memberTeam.toLowerCase();
  const eligible = texts(call.EligibleTeams);
  return eligible.length > 0 ? eligible.some((name) => name.toLowerCase() === team) : callTeam === team;
}

const [hidden, setHidden] = createSignal<ReadonlySet<number>>(new Set());

/** The calls the member put away during this page's life. */
export const hiddenCalls = hidden;

export function hideCall(callNumber: number): void {
  setHidden((current) => new Set(current).add(callNumber));
}

export function showHiddenCalls(): void {
  setHidden(new Set<number>());
}

/** The feed's calls that are not put away and, when only the member's team counts, eligible for it. */
export function visibleCalls(
  calls: readonly unknown[],
  filter: { teamOnly: boolean; team: string | null | undefined },
): CadCall[] {
  const away = hidden();
  return calls.filter(isFrame).filter((call: CadCall) => {
    const callNumber = callNumberOf(call);
    if (callNumber !== null && away.has(callNumber)) return false;
    return !filter.teamOnly || isEligible(call, filter.team);
  });
}

/**
 * Where the call is, in words. A player who phones a call in describes the place himself, and that description
 * is kept unless it only says what the call is near; otherwise the nearest map area says it better.
 */
export function callLocation(call: CadCall, areas: CallAreas): string | null {
  const described = text(call.PositionDescriptor);
  const descriptor = described?.trim() ? described : null;
  if (typeof call.Caller === 'number' && descriptor && !/^\s*near\b/i.test(descriptor)) return descriptor;
  const position = callPosition(call);
  return (position && areas.nearArea(position.x, position.y)) ?? descriptor;
}

const escapeForPattern = (value: string) => value.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const PLAYER_NAME = '%playerName%';

const translationRules = callTranslations.map(([game, spanish]) => ({
  pattern: new RegExp(`^${escapeForPattern(game).split(PLAYER_NAME).join('(.+?)')}$`, 'i'),
  spanish,
}));

/** The Spanish wording of a game call text; a text the table does not know stays as it is. */
export function translateCallText(gameText: unknown): string {
  const whole = text(gameText) ?? '';
  if (!whole) return whole;
  for (const { pattern, spanish } of translationRules) {
    const match = pattern.exec(whole);
    if (!match) continue;
    const names = match.slice(1);
    let next = 0;
    return spanish.replace(/%playerName%/g, () => names[next++] ?? '');
  }
  return whole;
}

export function respondingStatusText(t: Translate, call: CadCall): string {
  return t('duty.respondingToCall', { call: callNumberOf(call) ?? '' });
}

// The responding text of every interface language, split around the call number.
const respondingForms = Object.values(textTables).map((table) => {
  const [prefix, suffix = ''] = table['duty.respondingToCall'].split('{call}');
  return { prefix, suffix };
});

/** The call a duty status text says the unit is responding to, in any interface language; else null. */
export function respondingCallOf(statusText: unknown): number | null {
  const status = text(statusText);
  if (status === undefined) return null;
  for (const { prefix, suffix } of respondingForms) {
    if (status.length <= prefix.length + suffix.length) continue;
    if (!status.startsWith(prefix) || !status.endsWith(suffix)) continue;
    const number = status.slice(prefix.length, status.length - suffix.length);
    const value = Number(number);
    if (/^\d+$/.test(number) && value > 0 && Number.isSafeInteger(value)) return value;
  }
  return null;
}

function ownDutyStatus(chat: RespondingChat): Record<string, unknown> {
  const userId = chat.me()?.userId;
  const statuses = chat.dutyStatuses();
  return userId !== undefined && Object.hasOwn(statuses, userId) ? statuses[userId] : {};
}

// Responding is read from the status in either language, so that a switch of the interface language in between
// still finds the call the unit responds to.
const ownRespondingCall = (chat: RespondingChat) => respondingCallOf(ownDutyStatus(chat).status);

/**
 * Starts responding to the call (status, notes and, in the desktop host, the GPS route), or stands down when the
 * unit already responds to it. Answers whether the unit now responds.
 */
export function respondToCall(chat: RespondingChat, t: Translate, call: CadCall, areas: CallAreas): boolean {
  const callNumber = callNumberOf(call);
  const navigation = isDesktopHost() ? callNavigation() : null;
  if (callNumber !== null && ownRespondingCall(chat) === callNumber) {
    chat.setDutyStatus({ status: 'available' });
    if (navigation?.isNavigatingToCall(callNumber)) navigation.cancelNavigation();
    return false;
  }
  const position = callPosition(call);
  if (navigation && position && callNumber !== null) {
    const label = `# ${callNumber} · ${translateCallText(call.Description)}`;
    navigation.startNavigation({ ...position, label, callNumber });
  }
  const own = ownDutyStatus(chat);
  const status: DutyStatusInput = { status: respondingStatusText(t, call) };
  const notes = callLocation(call, areas);
  if (notes !== null) status.notes = notes;
  for (const field of ['plate', 'vehicle', 'vehicleColor', 'vehicleColorName'] as const) {
    const value = text(own[field]);
    if (value !== undefined) status[field] = value;
  }
  chat.setDutyStatus(status);
  return true;
}

/**
 * Whether the unit responds to the call. It reads the status the same way `respondToCall` does, so a view that
 * offers "stop responding" and the toggle always agree; `t` is taken for the same arguments as `respondToCall`.
 */
export function isRespondingTo(chat: RespondingChat, _t: Translate, call: CadCall): boolean {
  const callNumber = callNumberOf(call);
  return callNumber !== null && ownRespondingCall(chat) === callNumber;
}

const ALERT_VALID_MS = 120_000;
let lastAlerted: { callNumber: number; at: number } | null = null;

/** Notes the call the overlay just announced, for the respond key. */
export function rememberAlertedCall(callNumber: number): void {
  lastAlerted = { callNumber, at: Date.now() };
}

/** The last announced call, while it was announced at most 120 s ago. */
export function recentAlertedCall(): number | null {
  if (!lastAlerted || Date.now() - lastAlerted.at > ALERT_VALID_MS) return null;
  return lastAlerted.callNumber;
}

const CLOCK_MS = 5000;
const nowS = () => Date.now() / 1000;
const [clock, setClock] = createSignal(nowS());
let clockRunning = false;

/** The page's shared clock for call ages, in seconds; it moves on every 5 s once something reads it. */
export function callClockS(): number {
  if (!clockRunning) {
    clockRunning = true;
    setClock(nowS());
    setInterval(() => setClock(nowS()), CLOCK_MS);
  }
  return clock();
}

const startedAtOf = (call: CadCall) => num(call.StartedAt);

/** Newest first; a call without a start time cannot be placed among them and comes after. */
export const newestCallFirst = (a: CadCall, b: CadCall): number =>
  (startedAtOf(b) ?? Number.NEGATIVE_INFINITY) - (startedAtOf(a) ?? Number.NEGATIVE_INFINITY);

/** How long ago the call started at the clock `nowS`: seconds below a minute, else whole minutes; "" without a start. */
export function callAgeText(t: Translate, call: CadCall, nowS: number): string {
  const started = startedAtOf(call);
  if (started === undefined) return '';
  const seconds = Math.max(0, Math.floor(nowS - started));
  return seconds < 60
    ? t('mdt.calls.ageSeconds', { seconds })
    : t('mdt.calls.ageMinutes', { minutes: Math.floor(seconds / 60) });
}

/** A call is fresh without a start time, or while it is no older than the call age window. */
export function isFreshCall(call: CadCall, now = callClockS(), maxAgeS = callMaxAgeS()): boolean {
  const startedAt = startedAtOf(call);
  return startedAt === undefined || now - startedAt <= maxAgeS;
}
