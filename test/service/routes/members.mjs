// The game server's player list and the members connected now, as a test sets them: the service relays both
// from elsewhere, so the records are passed on as given, missing fields and all. A member's user info is what a
// test set for the id, else the member's own name and picture; every info request is counted per id.
import { authStateOf } from '../auth.mjs';
import { grantedBadges } from './badges.mjs';
import { preferencesOf } from './preferences.mjs';
import { storedStyle } from './profileStyle.mjs';

export const emptyMembers = () => ({
  players: [],
  online: [],
  userInfo: new Map(),
  userInfoRequests: new Map(),
  // userId -> the name staff gave a member without a profile.
  nicknames: new Map(),
});

const membersOf = (state) => (state.members ??= emptyMembers());

/**
 * GET /api/users/:id/info: a test's record for the id, else one made from the member (no profile; the style the
 * member stored, the roles held and the member's direct-message preference); either lists the badges given to the member. 404 for
 * nobody.
 */
function userInfo(state, userId) {
  const members = membersOf(state);
  members.userInfoRequests.set(userId, (members.userInfoRequests.get(userId) ?? 0) + 1);
  const set = members.userInfo.get(userId);
  const granted = grantedBadges(state, userId);
  if (set) return granted.length > 0 ? { ...set, badges: [...(set.badges ?? []), ...granted] } : set;
  const user = authStateOf(state).users.get(userId);
  if (!user) return { status: 404, body: { error: 'Not found', code: 'not_found' } };
  return {
    profile: null,
    style: storedStyle(state, userId),
    badges: granted,
    betaTester: user.betaMember === true,
    roleIds: state.roles.memberships.get(userId) ?? [],
    allowDms: preferencesOf(state, userId).allowDms,
    robloxId: null,
    robloxUsername: null,
    robloxDisplayName: null,
    realName: user.name,
    image: user.image ?? null,
    ...(members.nicknames.has(userId) ? { nickname: members.nicknames.get(userId) } : {}),
  };
}

/**
 * Staff renames a member: the profile in the member's user info takes the name and the lock, else the name is the
 * member's nickname, which cannot be locked. Answers { name, locked }.
 */
export function renameMember(state, userId, name, lock) {
  const members = membersOf(state);
  const profile = members.userInfo.get(userId)?.profile;
  if (profile) {
    Object.assign(profile, { name, nameLocked: lock });
    return { name, locked: lock };
  }
  members.nicknames.set(userId, name);
  return { name, locked: false };
}

export const routes = [
  { method: 'GET', path: '/api/players', signedIn: true, handle: ({ state }) => membersOf(state).players },
  {
    method: 'GET',
    path: '/api/online',
    signedIn: true,
    handle: ({ state }) => ({ users: membersOf(state).online }),
  },
  {
    method: 'GET',
    path: '/api/users/:id/info',
    signedIn: true,
    handle: ({ state, params }) => userInfo(state, params.id),
  },
];

export function memberControl(state) {
  return {
    /** The game server's players: records with Player, Team, Callsign, Permission, WantedStars, Location. */
    setPlayers(players) {
      membersOf(state).players = structuredClone(players);
    },
    /** The connected members: records with userId, name, avatar, channelId, roleIds, clients or platforms, since. */
    setOnline(users) {
      membersOf(state).online = structuredClone(users);
    },
    /** What GET /api/users/:id/info answers for `userId` ({ profile, robloxId, robloxUsername, ... }); null forgets it. */
    setUserInfo(userId, info) {
      if (info === null) membersOf(state).userInfo.delete(userId);
      else membersOf(state).userInfo.set(userId, structuredClone(info));
    },
    /** How many times the user info of `userId` was asked for. */
    userInfoRequests(userId) {
      return membersOf(state).userInfoRequests.get(userId) ?? 0;
    },
  };
}
