// The signed-in member's character profiles: at most three, one of them "active". A member reaches only their
// own profiles; a banned one cannot be edited, and a name staff locked stays whatever an edit sends. Every
// change tells the member's sockets, as the real service does, so open pages reload and the active id follows.
import { randomUUID } from 'node:crypto';
import { sendToMember } from './chat.mjs';
import { bad, notFound, readChanges } from './replies.mjs';

const MAX_PROFILES = 3;
const LIMITS = { name: 32, title: 64, occupation: 48, bio: 300 };

export const emptyProfiles = () => ({ byMember: new Map() });

const profilesOf = (state) => (state.profiles ??= emptyProfiles());
const listOf = (state, userId) => profilesOf(state).byMember.get(userId) ?? [];
const findOwn = (state, member, id) => listOf(state, member.id).find((profile) => profile.id === id);

const within = (limit) => (value) => typeof value === 'string' && value.length <= limit;
const orNull = (check) => (value) => value === null || check(value);
const editable = {
  name: (value) => within(LIMITS.name)(value) && value.trim() !== '',
  title: orNull(within(LIMITS.title)),
  occupation: (value) => within(LIMITS.occupation)(value) && value.trim() !== '',
  bio: within(LIMITS.bio),
  defaultChannelId: orNull((value) => typeof value === 'string'),
};

function changed(state, userId) {
  const active = listOf(state, userId).find((profile) => profile.status === 'active');
  sendToMember(state, userId, { t: 'profile-renamed' });
  sendToMember(state, userId, { t: 'profile', id: active?.id ?? null });
}

function create(state, member, body) {
  const { changes, refusal } = readChanges(body, editable);
  if (refusal) return refusal;
  if (changes.name === undefined || changes.occupation === undefined)
    return bad('name and occupation are required');
  const list = listOf(state, member.id);
  if (list.length >= MAX_PROFILES)
    return {
      status: 400,
      body: { code: 'too_many', error: 'At most 3 profiles' },
    };
  const profile = {
    id: randomUUID(),
    title: null,
    bio: '',
    defaultChannelId: null,
    playtime: '0h',
    nameLocked: false,
    ...changes,
    status: list.length === 0 ? 'active' : 'inactive',
  };
  profilesOf(state).byMember.set(member.id, [...list, profile]);
  changed(state, member.id);
  return profile;
}

// The member's own profile when it may change: staff's ban freezes a profile.
function changeable(state, member, id) {
  const profile = findOwn(state, member, id);
  if (!profile) return { refusal: notFound };
  if (profile.status === 'banned')
    return { refusal: { status: 403, body: { code: 'banned', error: 'This profile is banned' } } };
  return { profile };
}

function update(state, member, id, body) {
  const { profile, refusal: missing } = changeable(state, member, id);
  if (missing) return missing;
  const { changes, refusal } = readChanges(body, editable);
  if (refusal) return refusal;
  if (profile.nameLocked) delete changes.name;
  Object.assign(profile, changes);
  changed(state, member.id);
  return profile;
}

function activate(state, member, id) {
  const { profile, refusal } = changeable(state, member, id);
  if (refusal) return refusal;
  for (const other of listOf(state, member.id)) {
    if (other.status === 'active') other.status = 'inactive';
  }
  profile.status = 'active';
  changed(state, member.id);
  return profile;
}

function remove(state, member, id) {
  const list = listOf(state, member.id);
  const profile = findOwn(state, member, id);
  if (!profile) return notFound;
  const rest = list.filter((other) => other !== profile);
  if (profile.status === 'active' && rest[0]?.status === 'inactive') rest[0].status = 'active';
  profilesOf(state).byMember.set(member.id, rest);
  changed(state, member.id);
  return { success: true };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/profiles',
    signedIn: true,
    handle: ({ state, member }) => listOf(state, member.id),
  },
  {
    method: 'POST',
    path: '/api/profiles',
    signedIn: true,
    handle: ({ state, member, body }) => create(state, member, body),
  },
  {
    method: 'PUT',
    path: '/api/profiles/:id',
    signedIn: true,
    handle: ({ state, member, params, body }) => update(state, member, params.id, body),
  },
  {
    method: 'PUT',
    path: '/api/profiles/:id/activate',
    signedIn: true,
    handle: ({ state, member, params }) => activate(state, member, params.id),
  },
  {
    method: 'DELETE',
    path: '/api/profiles/:id',
    signedIn: true,
    handle: ({ state, member, params }) => remove(state, member, params.id),
  },
];

// A profile of any member, for the controls that play staff.
const anyProfile = (state, id) =>
  [...profilesOf(state).byMember.values()].flat().find((profile) => profile.id === id);

export function profileControl(state) {
  return {
    /** Gives `userId` these profiles ({ id, name, occupation, status, ... }), replacing theirs. */
    setProfiles(userId, profiles) {
      profilesOf(state).byMember.set(userId, structuredClone(profiles));
    },
    /** The profiles of `userId` as stored. */
    profilesOf(userId) {
      return structuredClone(listOf(state, userId));
    },
    /** Staff fixes the profile's name, or frees it again. */
    setNameLocked(profileId, locked) {
      const profile = anyProfile(state, profileId);
      if (profile) profile.nameLocked = locked;
    },
    /** Staff bans the profile, or lifts the ban (it comes back inactive). */
    setProfileBanned(profileId, banned) {
      const profile = anyProfile(state, profileId);
      if (profile) profile.status = banned ? 'banned' : 'inactive';
    },
  };
}
