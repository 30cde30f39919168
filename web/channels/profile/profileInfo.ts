// What the profile card reads of a member's user info (GET /api/users/{id}/info). Anything of the wrong type
// is absent, and colours that are not "#" and six hex digits never reach a style.
import { isRecord, type ServiceRecord } from '../../foundation/api/request';
import { memberBadges, type MemberBadge } from './badges';

export interface CharacterProfile {
  name?: string;
  avatar?: string;
  occupation?: string;
  bio?: string;
  playtime?: string;
}

/** The member's look: the name style as stored (the renderer reads it), the banner and the card colours. */
export interface ProfileStyle {
  name?: unknown;
  bannerId?: string;
  primaryColor?: string;
  accentColor?: string;
}

export interface ProfileInfo {
  profile: CharacterProfile | null;
  nickname?: string;
  image?: string;
  style: ProfileStyle;
  roleIds: string[];
  badges: MemberBadge[];
  allowDms: boolean;
  realName?: string;
  discordId?: string;
  robloxId?: string;
  robloxUsername?: string;
  robloxDisplayName?: string;
}

const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

const given = (value: unknown): string | undefined =>
  typeof value === 'string' && value.trim() !== '' ? value : undefined;
const givenId = (value: unknown): string | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? String(value) : given(value);
const colour = (value: unknown) => (typeof value === 'string' && HEX_COLOUR.test(value) ? value : undefined);

function readProfile(value: unknown): CharacterProfile | null {
  if (!isRecord(value)) return null;
  return {
    name: given(value.name),
    avatar: given(value.avatar),
    occupation: given(value.occupation),
    bio: given(value.bio),
    playtime: givenId(value.playtime),
  };
}

export function readStyle(value: unknown): ProfileStyle {
  if (!isRecord(value)) return {};
  return {
    name: value.name,
    bannerId: givenId(value.bannerId),
    primaryColor: colour(value.primaryColor),
    accentColor: colour(value.accentColor),
  };
}

export function readProfileInfo(record: ServiceRecord): ProfileInfo {
  return {
    profile: readProfile(record.profile),
    nickname: given(record.nickname),
    image: given(record.image),
    style: readStyle(record.style),
    roleIds: Array.isArray(record.roleIds)
      ? record.roleIds.map(givenId).filter((id) => id !== undefined)
      : [],
    badges: memberBadges(record),
    // Direct messages are open unless the member closed them.
    allowDms: record.allowDms !== false,
    realName: given(record.realName),
    discordId: givenId(record.discordId),
    robloxId: givenId(record.robloxId),
    robloxUsername: given(record.robloxUsername),
    robloxDisplayName: given(record.robloxDisplayName),
  };
}

/** The card's two colours, each standing in for the other; null when the member chose neither. */
export function cardColors(style: ProfileStyle): { primary: string; accent: string } | null {
  const primary = style.primaryColor ?? style.accentColor;
  const accent = style.accentColor ?? style.primaryColor;
  return primary && accent ? { primary, accent } : null;
}

/** The name on the card: the character's, else the nickname staff gave, else the name the caller knew. */
export const cardName = (info: ProfileInfo | null, known: string) =>
  info?.profile?.name ?? info?.nickname ?? known;

/** The picture on the card: the character's, else the caller's, else the account's. */
export const cardAvatar = (info: ProfileInfo | null, known: string | undefined) =>
  info?.profile?.avatar ?? given(known) ?? info?.image;
