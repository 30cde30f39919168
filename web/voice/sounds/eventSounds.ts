// Recorded sounds for map events and zones, chosen by the event's text and the member's team.
import { serviceOrigin } from '../../foundation/serviceOrigin';
import { playSfx } from './sfx';
import { eventSounds, zoneSounds, type EventSound } from './soundEvents';

export interface Teams {
  userTeam?: string | null;
  eventTeam?: string | null;
}

const same = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

const matches = (match: string | RegExp, text: string) =>
  typeof match === 'string' ? text.toLowerCase().includes(match.toLowerCase()) : new RegExp(match).test(text);

// Without a team of its own an entry plays for members of the event's team; with teams, for those
// teams, or for everyone when one of them is "all" or "any".
function teamPasses(team: EventSound['team'], teams: Teams): boolean {
  const user = teams.userTeam ?? '';
  if (team === undefined) return user !== '' && same(user, teams.eventTeam ?? '');
  const list = Array.isArray(team) ? team : [team];
  return list.some((entry) => same(entry, 'all') || same(entry, 'any') || (user !== '' && same(entry, user)));
}

/** The first entry of `list` that plays for `text` and `teams`, if any. */
export const findEventSound = (list: EventSound[], text: string, teams: Teams) =>
  list.find((entry) => matches(entry.match, text) && teamPasses(entry.team, teams));

/** A recorded sound's address: its path on the service origin, which serves these files. */
export const serviceSoundUrl = (path: string) => serviceOrigin() + '/' + path.replace(/^\/+/, '');

function playOneOf(entry: EventSound | undefined, volume: number): boolean {
  if (!entry?.audios.length) return false;
  void playSfx(serviceSoundUrl(entry.audios[Math.floor(Math.random() * entry.audios.length)]), { volume });
  return true;
}

export const playEventSound = (text: string, teams: Teams, volume: number) =>
  playOneOf(findEventSound(eventSounds, text, teams), volume);

export const playZoneSound = (text: string, volume: number) =>
  playOneOf(
    zoneSounds.find((entry) => matches(entry.match, text)),
    volume,
  );

/**
 * The address of a zone's sound, which the service's zone record names: one path segment under "/audios/zones/".
 * A name that could reach another folder is not played.
 */
export function zoneSoundUrl(name: string): string | null {
  if (!name || /[/\\]/.test(name) || name.includes('..')) return null;
  return serviceSoundUrl('/audios/zones/' + encodeURIComponent(name));
}

/** Plays a zone's entrance or exit sound; answers whether it was played. */
export function playZoneFile(name: string, volume: number): boolean {
  const url = zoneSoundUrl(name);
  if (url) void playSfx(url, { volume });
  return url !== null;
}

/** The straight-line distance of two map points. */
export const distance = (a: { x: number; y: number }, b: { x: number; y: number }) =>
  Math.hypot(a.x - b.x, a.y - b.y);
