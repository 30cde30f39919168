// Who a member id or a typed name is: the members the page already knows from its stores, enriched by the
// service's user info, which is asked for at most once at a time per id.
import { createMemo, createSignal, type Accessor } from 'solid-js';
import type { ServiceRecord } from '../../foundation/api/request';

/** A member as one of the page's stores names them. */
export interface MemberSource {
  userId: string;
  name: string;
  avatar: string;
}

export interface MemberEntry extends MemberSource {
  profileName?: string;
  robloxUsername?: string;
  discordName?: string;
}

export interface UserInfo {
  profileName?: string;
  profileAvatar?: string;
  robloxId?: string;
  robloxUsername?: string;
  robloxDisplayName?: string;
  realName?: string;
  image?: string;
}

const INFO_STALE_MS = 60_000;

const given = (value: unknown): string | undefined =>
  typeof value === 'string' && value.trim() ? value : undefined;
const givenId = (value: unknown): string | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? String(value) : given(value);

/** The fields of GET /api/users/{id}/info that the lookup reads; anything of the wrong type is absent. */
export function readUserInfo(record: ServiceRecord): UserInfo {
  const profile =
    typeof record.profile === 'object' && record.profile !== null ? (record.profile as ServiceRecord) : {};
  return {
    profileName: given(profile.name),
    profileAvatar: given(profile.avatar),
    robloxId: givenId(record.robloxId),
    robloxUsername: given(record.robloxUsername),
    robloxDisplayName: given(record.robloxDisplayName),
    realName: given(record.realName),
    image: given(record.image),
  };
}

/** Profile name, then Roblox user name, then the Discord name, then the name the source gave. */
export const displayName = (entry: MemberEntry): string =>
  entry.profileName ?? entry.robloxUsername ?? entry.discordName ?? entry.name;

/** The entries of every source (the first name and picture given for an id win), with their user info. */
export function buildEntries(sources: readonly MemberSource[], infos: ReadonlyMap<string, UserInfo>) {
  const entries = new Map<string, MemberEntry>(firstOfEach(sources).map((source) => [source.userId, source]));
  for (const [userId, info] of infos) {
    const entry = entries.get(userId) ?? { userId, name: '', avatar: '' };
    const enriched: MemberEntry = {
      ...entry,
      avatar: info.profileAvatar ?? info.image ?? entry.avatar,
      profileName: info.profileName,
      robloxUsername: info.robloxUsername,
      discordName: info.realName,
    };
    // An answer that names nobody makes no member of an id no store knows.
    if (entries.has(userId) || displayName(enriched)) entries.set(userId, enriched);
  }
  return entries;
}

/** Each entry under every lower-cased name it goes by; the first entry to claim a name keeps it. */
export function buildNameIndex(entries: Iterable<MemberEntry>) {
  const index = new Map<string, MemberEntry>();
  for (const entry of entries) {
    for (const name of [
      displayName(entry),
      entry.profileName,
      entry.robloxUsername,
      entry.discordName,
      entry.name,
    ]) {
      const key = name?.trim().toLowerCase();
      if (key && !index.has(key)) index.set(key, entry);
    }
  }
  return index;
}

/** The first source of each id, in order; later ones only fill a missing name or picture. */
function firstOfEach(sources: readonly MemberSource[]): MemberSource[] {
  const first = new Map<string, MemberSource>();
  for (const source of sources) {
    if (!source.userId) continue;
    const known = first.get(source.userId);
    if (!known) first.set(source.userId, { ...source });
    else {
      known.name ||= source.name;
      known.avatar ||= source.avatar;
    }
  }
  return [...first.values()];
}

const sameSources = (a: readonly MemberSource[], b: readonly MemberSource[]) =>
  a.length === b.length &&
  a.every(
    (source, i) =>
      source.userId === b[i].userId && source.name === b[i].name && source.avatar === b[i].avatar,
  );

export interface MemberLookupOptions {
  sources: Accessor<MemberSource[]>;
  fetchInfo: (userId: string) => Promise<ServiceRecord>;
  now?: () => number;
}

export function createMemberLookup(options: MemberLookupOptions) {
  const now = options.now ?? Date.now;
  // The sources are rebuilt often (every message adds its sender): only the first of each id counts, and the
  // entries change only when those differ.
  const sources = createMemo(() => firstOfEach(options.sources()), [], { equals: sameSources });
  const [infos, setInfos] = createSignal<ReadonlyMap<string, UserInfo>>(new Map());
  const answeredAt = new Map<string, number>();
  const pending = new Set<string>();

  const entries = createMemo(() => buildEntries(sources(), infos()));
  const byName = createMemo(() => buildNameIndex(entries().values()));

  // An answer is asked again only when it is a minute old and named a Roblox account without its names,
  // which the service fills in a little later.
  function wantsInfo(userId: string): boolean {
    if (pending.has(userId)) return false;
    const at = answeredAt.get(userId);
    if (at === undefined) return true;
    const info = infos().get(userId);
    return now() - at > INFO_STALE_MS && !!info?.robloxId && !info.robloxUsername && !info.robloxDisplayName;
  }

  function request(userId: string) {
    if (!userId || !wantsInfo(userId)) return;
    pending.add(userId);
    options
      .fetchInfo(userId)
      .then((record) => {
        const info = readUserInfo(record ?? {});
        setInfos((current) => new Map(current).set(userId, info));
      })
      // A failed load leaves the member as they were; it is not asked again.
      .catch(() => {})
      .finally(() => {
        pending.delete(userId);
        answeredAt.set(userId, now());
      });
  }

  return {
    entries,
    byName,
    get: (userId: string) => entries().get(userId),
    request,
  };
}

export type MemberLookup = ReturnType<typeof createMemberLookup>;
