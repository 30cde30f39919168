// The badges a member can hold: their ids, colours and the order a member's badges are listed in.

/** Given by hand, listed in the order the member's record holds them. */
export const HAND_GIVEN = [
  'contributor',
  'cartographer',
  'bughunter',
  'mentor',
  'creator',
  'events',
  'designer',
  'announcer',
] as const;

export const BADGE_IDS = [...HAND_GIVEN, 'staff', 'veteran', 'beta'] as const;
export type BadgeId = (typeof BADGE_IDS)[number];

export const BADGE_COLORS: Record<BadgeId, string> = {
  contributor: '#fbbf24',
  cartographer: '#2dd4bf',
  bughunter: '#a3e635',
  mentor: '#fb7185',
  creator: '#f87171',
  events: '#f472b6',
  designer: '#fdba74',
  announcer: '#86efac',
  staff: '#60a5fa',
  veteran: '#cbd5e1',
  beta: '#a78bfa',
};

/** One badge as a badge row shows it; `since` is when it was given, as the service wrote it. */
export interface MemberBadge {
  id: BadgeId;
  note?: string | null;
  since?: string | null;
}

export const isKnownBadge = (id: unknown): id is BadgeId =>
  typeof id === 'string' && (BADGE_IDS as readonly string[]).includes(id);

const textOrNull = (value: unknown) => (typeof value === 'string' ? value : null);

/**
 * A member's badges from their user record: the hand-given ones in the record's order, then "staff", then
 * "veteran", then "beta" for a beta tester. Unknown ids are dropped, and so is a granted "beta": the beta
 * badge follows the programme, not a grant.
 */
export function memberBadges(record: { badges?: unknown; betaTester?: unknown }): MemberBadge[] {
  const granted = (Array.isArray(record.badges) ? record.badges : [])
    .filter((entry): entry is Record<string, unknown> => typeof entry === 'object' && entry !== null)
    .filter((entry) => isKnownBadge(entry.id) && entry.id !== 'beta')
    .map((entry) => ({
      id: entry.id as BadgeId,
      note: textOrNull(entry.note),
      since: textOrNull(entry.grantedAt),
    }));
  const handGiven = granted.filter((badge) => (HAND_GIVEN as readonly string[]).includes(badge.id));
  const automatic = (['staff', 'veteran'] as const).flatMap((id) =>
    granted.filter((badge) => badge.id === id),
  );
  return [...handGiven, ...automatic, ...(record.betaTester === true ? [{ id: 'beta' as const }] : [])];
}
