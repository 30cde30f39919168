// The badges the owner gives by hand, with an optional note, and the rules of the automatic ones: how long an
// account must exist for "veteran" and the roles whose holders get "staff". A new grant tells the member's own
// sockets with "badge" {granted, badge}, and the member's user info lists the badges held.
import { authStateOf } from '../auth.mjs';
import { sendToMember } from './chat.mjs';
import { bad, done, notFound } from './replies.mjs';

const HAND_GIVEN = [
  'contributor',
  'cartographer',
  'bughunter',
  'mentor',
  'creator',
  'events',
  'designer',
  'announcer',
];
const NOTE_MAX = 200;

export const emptyBadges = () => ({
  // { badge, userId, note, grantedAt }, newest first.
  grants: [],
  config: { veteranMonths: null, staffRoleIds: [] },
});

const badgesOf = (state) => (state.badges ??= emptyBadges());

/** The badges `userId` was given, as user info lists them: { id, note, grantedAt }. */
export const grantedBadges = (state, userId) =>
  badgesOf(state)
    .grants.filter((grant) => grant.userId === userId)
    .map(({ badge, note, grantedAt }) => ({ id: badge, note, grantedAt }));

function listed(state, grant) {
  const user = authStateOf(state).users.get(grant.userId);
  return { ...grant, userName: user?.name ?? '', userImage: user?.image ?? null };
}

const isNote = (note) => note === null || (typeof note === 'string' && note.length <= NOTE_MAX);
const isMonths = (months) => months === null || (Number.isInteger(months) && months >= 1 && months <= 60);

function readConfig(state, body) {
  if (body === null || typeof body !== 'object' || Array.isArray(body))
    return { refusal: bad('not an object') };
  const { veteranMonths, staffRoleIds } = body;
  if (!isMonths(veteranMonths)) return { refusal: bad('veteranMonths is not 1 to 60 or null') };
  const known = new Set(state.roles.roles.map((role) => role.id));
  if (!Array.isArray(staffRoleIds) || !staffRoleIds.every((id) => known.has(id)))
    return { refusal: bad('staffRoleIds names a role that does not exist') };
  return { config: { veteranMonths, staffRoleIds: [...new Set(staffRoleIds)] } };
}

function grant(state, { badge, userId }, note) {
  if (!HAND_GIVEN.includes(badge)) return bad('not a badge given by hand: ' + badge);
  if (!authStateOf(state).users.has(userId)) return notFound;
  if (!isNote(note)) return bad('note is not a text of at most 200 characters or null');
  const badges = badgesOf(state);
  const held = badges.grants.find((other) => other.badge === badge && other.userId === userId);
  if (held) {
    // A new note on a badge held already is no new badge: the member is not told again.
    held.note = note;
    return { grant: listed(state, held) };
  }
  const given = { badge, userId, note, grantedAt: new Date().toISOString() };
  badges.grants.unshift(given);
  sendToMember(state, userId, { t: 'badge', granted: true, badge });
  return { grant: listed(state, given) };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/admin/badges',
    owner: true,
    handle: ({ state }) => ({
      grants: badgesOf(state).grants.map((held) => listed(state, held)),
      config: structuredClone(badgesOf(state).config),
    }),
  },
  {
    method: 'PUT',
    path: '/api/admin/badges/config',
    owner: true,
    handle: ({ state, body }) => {
      const { config, refusal } = readConfig(state, body);
      if (refusal) return refusal;
      badgesOf(state).config = config;
      return { config: structuredClone(config) };
    },
  },
  {
    method: 'PUT',
    path: '/api/admin/badges/:badge/:userId',
    owner: true,
    handle: ({ state, params, body }) => grant(state, params, body?.note ?? null),
  },
  {
    method: 'DELETE',
    path: '/api/admin/badges/:badge/:userId',
    owner: true,
    handle: ({ state, params }) => {
      if (!HAND_GIVEN.includes(params.badge)) return bad('not a badge given by hand: ' + params.badge);
      const badges = badgesOf(state);
      const before = badges.grants.length;
      badges.grants = badges.grants.filter(
        (held) => held.badge !== params.badge || held.userId !== params.userId,
      );
      return badges.grants.length < before ? done : notFound;
    },
  },
];

export function badgeControl(state) {
  return {
    /** The grants given so far, newest first: { badge, userId, note, grantedAt }. */
    badgeGrants() {
      return structuredClone(badgesOf(state).grants);
    },
  };
}
