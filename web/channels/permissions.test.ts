// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { textKeys } from '../i18n/keys';
import {
  can,
  fromPermissionBits,
  parsePermissionMask,
  permissionBits,
  permissionCategories,
  permissionDescriptionKey,
  PermissionFlag,
  permissionLabelKey,
  permissionNames,
  toPermissionBits,
  type MemberRights,
  type PermissionName,
} from './permissions';

// Every flag in declaration order: key, display name, bit and editor group.
const flags: [string, PermissionName, number, string][] = [
  ['ADMINISTRATOR', 'Administrator', 0, 'general'],
  ['MANAGE_CHANNELS', 'Manage Channels', 1, 'general'],
  ['MANAGE_ROLES', 'Manage Roles', 2, 'general'],
  ['KICK_MEMBERS', 'Kick Members', 3, 'moderation'],
  ['BAN_MEMBERS', 'Ban Members', 4, 'moderation'],
  ['CONNECT', 'Connect', 5, 'voice'],
  ['SPEAK', 'Speak', 6, 'voice'],
  ['VIEW_CHANNEL', 'View Channel', 8, 'voice'],
  ['VIEW_ALL_USERS', 'View All Users', 11, 'field'],
  ['MANAGE_MEMBERS', 'Manage Members', 12, 'general'],
  ['BYPASS_CHANNEL_LIMIT', 'Bypass Channel Limit', 13, 'voice'],
  ['VIEW_MAP', 'View Map', 27, 'field'],
  ['VIEW_CIVILIANS', 'View Civilians', 16, 'field'],
  ['MANAGE_BOLO', 'Manage BOLO', 17, 'field'],
  ['SHARE_BODYCAM', 'Share Bodycam', 18, 'field'],
  ['VIEW_BODYCAMS', 'View Bodycams', 19, 'field'],
  ['BYPASS_APP_BLOCK', 'Bypass App Block', 20, 'general'],
  ['MENTIONABLE', 'Mentionable', 21, 'chat'],
  ['VIEW_BLOCKED_LINKS', 'View Blocked Links', 28, 'chat'],
  ['VIEW_MDT', 'View MDT', 22, 'mdt'],
  ['SEARCH_PLATES', 'Search License Plates', 23, 'mdt'],
  ['VIEW_RECORDS', 'View Records', 24, 'mdt'],
  ['ISSUE_FINES', 'Issue Fines', 25, 'mdt'],
  ['VIEW_ACTIVE_CALLS', 'View Active Calls', 26, 'mdt'],
  ['WHISPER_CHANNEL', 'Whisper Channel', 29, 'voice'],
  ['VIEW_CONNECTED_USERS', 'View Connected Users', 31, 'voice'],
  ['MANAGE_CHANNEL_STATUS', 'Manage Channel Status', 32, 'voice'],
  ['BYPASS_DM_BLOCK', 'Bypass DM Block', 30, 'moderation'],
  ['RAISE_QRR', 'Raise QRR', 33, 'field'],
  ['VIEW_BOLO', 'View BOLO', 34, 'field'],
  ['MANAGE_MESSAGES', 'Manage Messages', 35, 'moderation'],
  ['TIMEOUT_MEMBERS', 'Timeout Members', 36, 'moderation'],
  ['WHISPER_USER', 'Whisper User', 37, 'voice'],
  ['MANAGE_NICKNAMES', 'Manage Nicknames', 38, 'moderation'],
  ['TEST_BOTS', 'Test Bots', 39, 'moderation'],
  ['MANAGE_ROAD_ALERTS', 'Manage Road Alerts', 40, 'field'],
  ['MANAGE_POLICE_ALERTS', 'Manage Police Alerts', 41, 'field'],
  ['VIEW_POLICE_ALERTS', 'View Police Alerts', 42, 'field'],
  ['MANAGE_STRUCTURE_PROPOSALS', 'Manage Structure Proposals', 43, 'general'],
];

describe('the flag table', () => {
  it('declares the 39 flags in order with their bits, groups and texts', () => {
    expect(Object.entries(PermissionFlag)).toEqual(flags.map(([key, name]) => [key, name]));
    expect(permissionNames).toEqual(flags.map(([, name]) => name));
    expect(Object.entries(permissionBits)).toEqual(
      [...flags].sort((a, b) => a[2] - b[2]).map(([, name, bit]) => [name, bit]),
    );
    const categories = permissionCategories();
    for (const [, name, , group] of flags) {
      expect(
        categories.filter((category) => category.flags.includes(name)).map((category) => category.id),
      ).toEqual([group]);
      expect(textKeys).toHaveProperty([permissionLabelKey(name)]);
      expect(textKeys).toHaveProperty([permissionDescriptionKey(name)]);
    }
  });

  it('orders the editor groups and leaves out the empty "other" group', () => {
    const categories = permissionCategories();
    expect(categories.map((category) => [category.id, category.titleKey])).toEqual([
      ['general', 'permcat.general'],
      ['moderation', 'permcat.moderation'],
      ['voice', 'permcat.voice'],
      ['field', 'permcat.field'],
      ['chat', 'permcat.chat'],
      ['mdt', 'permcat.mdt'],
    ]);
  });
});

describe('masks', () => {
  it.each<[string[], string]>([
    [['Administrator'], '1'],
    [['Manage Structure Proposals'], '8796093022208'],
    [['Connect', 'Speak'], '96'],
    [['Speak', 'Connect', 'Speak'], '96'],
    [['Connect', 'No Such Flag'], '32'],
    [[], '0'],
  ])('toPermissionBits(%j) is %s', (names, mask) => expect(toPermissionBits(names)).toBe(mask));

  it.each<[string, string[]]>([
    ['96', ['Connect', 'Speak']],
    [String(1 + 128 + 256), ['Administrator', 'View Channel']],
    [String(2 ** 7 + 2 ** 9 + 2 ** 10 + 2 ** 14 + 2 ** 15), []],
    ['0', []],
  ])('fromPermissionBits(%s) is %j', (mask, names) => expect(fromPermissionBits(mask)).toEqual(names));

  // No flag sits above bit 43, but the service's masks are 64-bit: a wider mask must not cost the low bits
  // that floating-point arithmetic would round away.
  it('reads a mask above 2^53 without losing its low bits', () => {
    const wide = ((1n << 60n) | (1n << 54n) | 97n).toString();
    expect(Number(wide) % 2).toBe(0);
    expect(fromPermissionBits(wide)).toEqual(['Administrator', 'Connect', 'Speak']);
  });

  it('takes every flag from list to text to list unchanged', () => {
    const text = toPermissionBits(permissionNames);
    expect(text).toBe(
      String((1n << 44n) - 1n - (1n << 7n) - (1n << 9n) - (1n << 10n) - (1n << 14n) - (1n << 15n)),
    );
    expect(fromPermissionBits(text)).toEqual(Object.keys(permissionBits));
  });

  it.each([
    ['', 0n],
    ['-1', 0n],
    ['1e3', 0n],
    ['0x10', 0n],
    [' 96', 0n],
    ['18446744073709551616', 0n],
    ['18446744073709551615', (1n << 64n) - 1n],
    ['0096', 96n],
    [undefined, 0n],
    [96, 0n],
  ])('reads the mask text %j as %s', (text, mask) => {
    expect(parsePermissionMask(text)).toBe(mask);
  });

  it('gives no names for a mask text that is not an unsigned 64-bit decimal', () => {
    expect(fromPermissionBits('-1')).toEqual([]);
    expect(fromPermissionBits('18446744073709551616')).toEqual([]);
  });
});

describe('can', () => {
  const aboveSafeIntegers = toPermissionBits(['Connect', 'Manage Structure Proposals']);
  it.each<[string, MemberRights | null | undefined, PermissionName, boolean]>([
    ['no record', null, 'Connect', false],
    ['a record not yet loaded', undefined, 'View Channel', false],
    ['bypass with an empty mask', { bypass: true, permissions: '0' }, 'Manage Roles', true],
    ['an administrator', { isAdmin: true, permissions: '0' }, 'Test Bots', true],
    ['the bit set', { permissions: '96' }, 'Speak', true],
    ['the bit not set', { permissions: '96' }, 'View Channel', false],
    ['a high bit set', { permissions: aboveSafeIntegers }, 'Manage Structure Proposals', true],
    ['a high bit not set', { permissions: aboveSafeIntegers }, 'View Police Alerts', false],
    ['no mask', {}, 'Connect', false],
    ['a mask that is not a number', { permissions: 'all' }, 'Connect', false],
    ['an unknown flag', { permissions: '18446744073709551615' }, 'Fly' as PermissionName, false],
  ])('with %s', (_, member, flag, allowed) => expect(can(member, flag)).toBe(allowed));
});
