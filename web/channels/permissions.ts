// The community's permission flags: their names, the 64-bit masks they make, their grouping in the roles
// editor and the rights test. The service decides every right; screens use this only to show or hide actions.
// Masks travel as decimal texts and are BigInt here, because their values pass 2^53.
import type { TextKey } from '../i18n/keys';
import bitTable from './permissionBits.json';

/** Each flag's key in code and its display name, which is the flag's identity everywhere else. */
export const PermissionFlag = {
  ADMINISTRATOR: 'Administrator',
  MANAGE_CHANNELS: 'Manage Channels',
  MANAGE_ROLES: 'Manage Roles',
  KICK_MEMBERS: 'Kick Members',
  BAN_MEMBERS: 'Ban Members',
  CONNECT: 'Connect',
  SPEAK: 'Speak',
  VIEW_CHANNEL: 'View Channel',
  VIEW_ALL_USERS: 'View All Users',
  MANAGE_MEMBERS: 'Manage Members',
  BYPASS_CHANNEL_LIMIT: 'Bypass Channel Limit',
  VIEW_MAP: 'View Map',
  VIEW_CIVILIANS: 'View Civilians',
  MANAGE_BOLO: 'Manage BOLO',
  SHARE_BODYCAM: 'Share Bodycam',
  VIEW_BODYCAMS: 'View Bodycams',
  BYPASS_APP_BLOCK: 'Bypass App Block',
  MENTIONABLE: 'Mentionable',
  VIEW_BLOCKED_LINKS: 'View Blocked Links',
  VIEW_MDT: 'View MDT',
  SEARCH_PLATES: 'Search License Plates',
  VIEW_RECORDS: 'View Records',
  ISSUE_FINES: 'Issue Fines',
  VIEW_ACTIVE_CALLS: 'View Active Calls',
  WHISPER_CHANNEL: 'Whisper Channel',
  VIEW_CONNECTED_USERS: 'View Connected Users',
  MANAGE_CHANNEL_STATUS: 'Manage Channel Status',
  BYPASS_DM_BLOCK: 'Bypass DM Block',
  RAISE_QRR: 'Raise QRR',
  VIEW_BOLO: 'View BOLO',
  MANAGE_MESSAGES: 'Manage Messages',
  TIMEOUT_MEMBERS: 'Timeout Members',
  WHISPER_USER: 'Whisper User',
  MANAGE_NICKNAMES: 'Manage Nicknames',
  TEST_BOTS: 'Test Bots',
  MANAGE_ROAD_ALERTS: 'Manage Road Alerts',
  MANAGE_POLICE_ALERTS: 'Manage Police Alerts',
  VIEW_POLICE_ALERTS: 'View Police Alerts',
  MANAGE_STRUCTURE_PROPOSALS: 'Manage Structure Proposals',
} as const;

export type PermissionFlagKey = keyof typeof PermissionFlag;
export type PermissionName = (typeof PermissionFlag)[PermissionFlagKey];

/**
 * Display name → bit number, in ascending bit order. Bits 7, 9, 10, 14 and 15 stay free. The table is kept as
 * JSON so that the test service reads the same one.
 */
export const permissionBits: Readonly<Record<PermissionName, number>> = bitTable;

/** The flags in declaration order: the order screens list flags that no editor group names. */
export const permissionNames: readonly PermissionName[] = Object.values(PermissionFlag);

/** The only flags that a channel or category override may set. */
export const channelPermissionSet: readonly PermissionName[] = [
  'View Channel',
  'Connect',
  'Whisper Channel',
  'Speak',
  'Manage Channel Status',
];

export const permissionLabelKey = (name: PermissionName): TextKey => `perm.${name}`;
export const permissionDescriptionKey = (name: PermissionName): TextKey => `permdesc.${name}`;

export type PermissionCategoryId = 'general' | 'moderation' | 'voice' | 'field' | 'chat' | 'mdt' | 'other';

export interface PermissionCategory {
  id: PermissionCategoryId;
  titleKey: TextKey;
  flags: PermissionName[];
}

const editorGroups: readonly (readonly [PermissionCategoryId, readonly PermissionName[]])[] = [
  [
    'general',
    [
      'Administrator',
      'Manage Channels',
      'Manage Roles',
      'Manage Members',
      'Bypass App Block',
      'Manage Structure Proposals',
    ],
  ],
  [
    'moderation',
    [
      'Kick Members',
      'Ban Members',
      'Manage Messages',
      'Timeout Members',
      'Manage Nicknames',
      'Test Bots',
      'Bypass DM Block',
    ],
  ],
  [
    'voice',
    [
      'View Channel',
      'Connect',
      'Whisper Channel',
      'Whisper User',
      'Speak',
      'Manage Channel Status',
      'Bypass Channel Limit',
      'View Connected Users',
    ],
  ],
  [
    'field',
    [
      'View All Users',
      'View Map',
      'View Civilians',
      'Raise QRR',
      'View BOLO',
      'Manage BOLO',
      'Share Bodycam',
      'View Bodycams',
      'Manage Road Alerts',
      'Manage Police Alerts',
      'View Police Alerts',
    ],
  ],
  ['chat', ['Mentionable', 'View Blocked Links']],
  ['mdt', ['View MDT', 'Search License Plates', 'View Records', 'Issue Fines', 'View Active Calls']],
];

/**
 * The roles editor's groups in order, empty ones left out; a flag that no group names lands in a last group
 * "other", so that a flag added to the table is never hidden from the editor.
 */
export function permissionCategories(): PermissionCategory[] {
  const grouped = new Set(editorGroups.flatMap(([, flags]) => flags));
  const other = permissionNames.filter((name) => !grouped.has(name));
  return [...editorGroups, ['other', other] as const]
    .filter(([, flags]) => flags.length > 0)
    .map(([id, flags]): PermissionCategory => ({ id, titleKey: `permcat.${id}`, flags: [...flags] }));
}

const maskLimit = (1n << 64n) - 1n;

/** A mask text from the wire; anything but an unsigned 64-bit decimal reads as no flags. */
export function parsePermissionMask(text: unknown): bigint {
  if (typeof text !== 'string' || !/^\d+$/.test(text)) return 0n;
  const mask = BigInt(text);
  return mask <= maskLimit ? mask : 0n;
}

const isPermissionName = (name: string): name is PermissionName => Object.hasOwn(permissionBits, name);
const flagBit = (name: PermissionName) => 1n << BigInt(permissionBits[name]);

/** The wire form (a decimal text) of the mask of the named flags; unknown names add nothing. */
export function toPermissionBits(names: readonly string[]): string {
  return names
    .filter(isPermissionName)
    .reduce((mask, name) => mask | flagBit(name), 0n)
    .toString();
}

/** The names of the flags set in a wire mask, in ascending bit order; bits that name no flag are dropped. */
export function fromPermissionBits(mask: string): PermissionName[] {
  const bits = parsePermissionMask(mask);
  return (Object.keys(permissionBits) as PermissionName[]).filter((name) => (bits & flagBit(name)) !== 0n);
}

/** What the rights test reads of the signed-in member's record. */
export interface MemberRights {
  bypass?: boolean;
  isAdmin?: boolean;
  /** The member's effective mask as the service computed it. */
  permissions?: string;
}

/** Whether the member holds the flag; nobody does before the member's record has loaded. */
export function can(member: MemberRights | null | undefined, flag: PermissionName): boolean {
  if (!member) return false;
  if (member.bypass || member.isAdmin) return true;
  return isPermissionName(flag) && (parsePermissionMask(member.permissions) & flagBit(flag)) !== 0n;
}
