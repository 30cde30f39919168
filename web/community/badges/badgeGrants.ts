// The badges page's records: the grants read from the service's forms, the member search, a returned grant put
// in its place, the note sent with a grant and the automatic badges' configuration. Everything here is pure.
import type { ServiceRecord } from '../../foundation/api/request';
import { HAND_GIVEN } from '../../channels/profile/badges';
import { idOf, integerOr, textOr } from '../../channels/channelTree';
import type { RoleMember } from '../../channels/roles/roleModel';

export type HandGivenBadge = (typeof HAND_GIVEN)[number];

export interface BadgeGrant {
  badge: HandGivenBadge;
  userId: string;
  userName: string;
  userImage: string | null;
  note: string | null;
  grantedAt: string;
}

export interface BadgeConfig {
  /** Whole months an account must exist for "veteran"; null: nobody gets it. */
  veteranMonths: number | null;
  /** The roles whose holders get "staff". */
  staffRoleIds: string[];
}

export const NOTE_MAX = 200;
export const SEARCH_LIMIT = 8;

export const isHandGiven = (id: unknown): id is HandGivenBadge =>
  typeof id === 'string' && (HAND_GIVEN as readonly string[]).includes(id);

/** A grant of the owner's list, or null when it names no hand-given badge or no member. */
export function readGrant(record: ServiceRecord): BadgeGrant | null {
  const userId = idOf(record.userId);
  if (!isHandGiven(record.badge) || userId === null) return null;
  return {
    badge: record.badge,
    userId,
    userName: textOr(record.userName, ''),
    userImage: textOr(record.userImage, null),
    note: textOr(record.note, null),
    grantedAt: textOr(record.grantedAt, ''),
  };
}

/** The configuration as the service sent it; fields of the wrong type are off or empty. */
export function readBadgeConfig(record: unknown): BadgeConfig {
  const fields = (typeof record === 'object' && record !== null ? record : {}) as ServiceRecord;
  const months = integerOr(fields.veteranMonths, 0);
  const roleIds = Array.isArray(fields.staffRoleIds) ? fields.staffRoleIds : [];
  return {
    veteranMonths: months > 0 ? months : null,
    staffRoleIds: roleIds.map(idOf).filter((id): id is string => id !== null),
  };
}

/** The months chosen on the page as stored: above 0 rounded to whole months, else off. */
export const storedMonths = (months: number): number | null => (months > 0 ? Math.round(months) : null);

/** The note sent with a grant: trimmed, at most 200 characters, and null when nothing is left. */
export function grantNote(text: string): string | null {
  const note = text.trim().slice(0, NOTE_MAX).trim();
  return note === '' ? null : note;
}

/** At most 8 members whose name holds the trimmed text, ignoring case, or whose id is that text. */
export function searchMembers(members: readonly RoleMember[], text: string): RoleMember[] {
  const wanted = text.trim();
  if (wanted === '') return [];
  const lower = wanted.toLowerCase();
  return members
    .filter((member) => member.id === wanted || member.name.toLowerCase().includes(lower))
    .slice(0, SEARCH_LIMIT);
}

/** The list with `grant` in place of the member's grant of that badge, or at its top when there was none. */
export function placeGrant(grants: readonly BadgeGrant[], grant: BadgeGrant): BadgeGrant[] {
  const same = (other: BadgeGrant) => other.badge === grant.badge && other.userId === grant.userId;
  return grants.some(same) ? grants.map((other) => (same(other) ? grant : other)) : [grant, ...grants];
}
