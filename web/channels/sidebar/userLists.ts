// The records of the server-users and connected-users lists as the screens show them. Both come from the
// service, which relays the game server's data: any field may be missing or of the wrong kind.
import type { ServiceRecord } from '../../foundation/api/request';

export const MISSING = '—';
const TEAM_ORDER = ['police', 'sheriff', 'fire', 'dot', 'civilian'];

const textOf = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value : null);
const numberOf = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const recordOf = (value: unknown): ServiceRecord =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as ServiceRecord) : {};

export interface GamePlayer {
  /** The game's "name:id" text, which keys the list. */
  key: string;
  name: string;
  team: string | null;
  callsign: string | null;
  permission: string | null;
  wanted: number | null;
  location: string | null;
}

/** A player record; null without a `Player` text, which is all there is to tell players apart. */
export function readPlayer(record: unknown): GamePlayer | null {
  const fields = recordOf(record);
  const key = textOf(fields.Player);
  if (key === null) return null;
  const place = recordOf(fields.Location);
  const number = numberOf(place.BuildingNumber) ?? textOf(place.BuildingNumber);
  const location = [number, textOf(place.StreetName)].filter((part) => part !== null).join(' ');
  const colon = key.lastIndexOf(':');
  return {
    key,
    name: colon > 0 ? key.slice(0, colon) : key,
    team: textOf(fields.Team),
    callsign: textOf(fields.Callsign),
    permission: textOf(fields.Permission),
    wanted: numberOf(fields.WantedStars),
    location: location === '' ? null : location,
  };
}

const teamRank = (team: string | null) => {
  const at = TEAM_ORDER.indexOf((team ?? '').toLowerCase());
  return at === -1 ? TEAM_ORDER.length : at;
};

/** Police, sheriff, fire, dot and civilian first in that order, other teams after them; then by name. */
export const comparePlayers = (a: GamePlayer, b: GamePlayer) =>
  teamRank(a.team) - teamRank(b.team) || a.name.localeCompare(b.name);

const matches = (query: string, fields: (string | null)[]) => {
  const wanted = query.trim().toLowerCase();
  return wanted === '' || fields.some((field) => field?.toLowerCase().includes(wanted));
};

export const playerMatches = (player: GamePlayer, query: string) =>
  matches(query, [player.name, player.team, player.callsign]);

export interface OnlineUser {
  userId: string;
  name: string;
  avatar: string | null;
  channelId: string | null;
  roleIds: string[];
  /** One badge text per client, as "PC v1.2" or "Web". */
  clients: string[];
  since: number | null;
}

const PLATFORM_LABELS: Record<string, string> = { desktop: 'PC', mobile: 'Móvil', web: 'Web' };
const platformLabel = (platform: string) => PLATFORM_LABELS[platform] ?? platform;

function clientBadges(fields: ServiceRecord): string[] {
  if (Array.isArray(fields.clients)) {
    return fields.clients.flatMap((client) => {
      const { platform, version } = recordOf(client);
      const name = textOf(platform);
      if (name === null) return [];
      const known = textOf(version);
      return [platformLabel(name) + (known === null ? '' : ' v' + known)];
    });
  }
  if (Array.isArray(fields.platforms))
    return fields.platforms.flatMap((name) => textOf(name) ?? []).map(platformLabel);
  return [];
}

export function readOnlineUser(record: unknown): OnlineUser | null {
  const fields = recordOf(record);
  const userId = textOf(fields.userId);
  if (userId === null) return null;
  return {
    userId,
    name: textOf(fields.name) ?? MISSING,
    avatar: textOf(fields.avatar),
    channelId: textOf(fields.channelId),
    roleIds: Array.isArray(fields.roleIds) ? fields.roleIds.filter((id) => typeof id === 'string') : [],
    clients: clientBadges(fields),
    since: numberOf(fields.since),
  };
}

/** Members in a channel first, then by channel name, then by name. */
export function compareOnline(channelName: (id: string | null) => string) {
  return (a: OnlineUser, b: OnlineUser) =>
    Number(a.channelId === null) - Number(b.channelId === null) ||
    channelName(a.channelId).localeCompare(channelName(b.channelId)) ||
    a.name.localeCompare(b.name);
}

export const onlineMatches = (user: OnlineUser, channel: string, query: string) =>
  matches(query, [user.name, channel]);

/** How long a member has been connected: "42m" under an hour, else "3h 5m"; nothing when unknown. */
export function connectedFor(since: number | null, now: number): string {
  if (since === null) return MISSING;
  const minutes = Math.max(0, Math.floor((now - since) / 60_000));
  return minutes < 60 ? `${minutes}m` : `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
}

/** A list kept keyed: the last record of each key wins. */
export function keyedList<T>(
  records: unknown,
  read: (record: unknown) => T | null,
  key: (entry: T) => string,
) {
  const byKey = new Map<string, T>();
  for (const record of Array.isArray(records) ? records : []) {
    const entry = read(record);
    if (entry !== null) byKey.set(key(entry), entry);
  }
  return [...byKey.values()];
}
