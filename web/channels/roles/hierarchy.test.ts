// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { canManageRole } from './hierarchy';
import { readGroup, readMember, readRole, roleChanges, type RoleGroup } from './roleModel';

const MANAGE_ROLES = '4';
const groups = [
  { id: 'field', parentId: null },
  { id: 'units', parentId: 'field' },
  { id: 'other', parentId: null },
  { id: 'loopA', parentId: 'loopB' },
  { id: 'loopB', parentId: 'loopA' },
].map((group, position) => readGroup({ ...group, name: group.id, position }) as RoleGroup);

const member = (
  roles: { permissions: string; position: number; groupId?: string | null }[],
  bypass = false,
) => readMember({ bypass, permissions: '0', roles });
const target = (position: number, groupId: string | null = null) => ({ position, groupId });

describe('canManageRole', () => {
  it.each([
    ['below the manager', target(4), true],
    ['at the manager', target(3), false],
    ['above the manager', target(2), false],
  ])('a manager at 3 and a role %s', (_, role, expected) => {
    const me = member([
      { permissions: MANAGE_ROLES, position: 3 },
      { permissions: '8', position: 1 },
    ]);
    expect(canManageRole(me, groups, role, 'Manage Roles')).toBe(expected);
  });

  it.each([
    ['grouped: its own group', 'field', target(4, 'field'), true],
    ['grouped: a subgroup', 'field', target(4, 'units'), true],
    ['grouped: an ungrouped role', 'field', target(4), false],
    ['grouped: another group', 'field', target(4, 'other'), false],
    ['grouped: a group above its own', 'units', target(4, 'field'), false],
    ['grouped: a group in a cycle', 'field', target(4, 'loopA'), false],
    ['grouped: a role of an unknown group', 'field', target(4, 'gone'), false],
    ['ungrouped: any lower role', null, target(4, 'loopA'), true],
  ])('%s', (_, groupId, role, expected) => {
    const me = member([{ permissions: MANAGE_ROLES, position: 1, groupId }]);
    expect(canManageRole(me, groups, role, 'Manage Roles')).toBe(expected);
  });

  it('counts Administrator for either flag, only the named flag otherwise, and bypass always', () => {
    const admin = member([{ permissions: '1', position: 0 }]);
    const manager = member([{ permissions: MANAGE_ROLES, position: 0 }]);
    expect(canManageRole(admin, groups, target(1), 'Manage Members')).toBe(true);
    expect(canManageRole(manager, groups, target(1), 'Manage Members')).toBe(false);
    expect(canManageRole(member([], true), groups, target(0), 'Manage Roles')).toBe(true);
    expect(canManageRole(null, groups, target(9), 'Manage Roles')).toBe(false);
    // `isAdmin` is not a held role.
    const isAdmin = readMember({ isAdmin: true, roles: [] });
    expect(canManageRole(isAdmin, groups, target(9), 'Manage Roles')).toBe(false);
  });

  it('reads a mask that does not parse as no flags', () => {
    const me = member([{ permissions: 'lots', position: 0 }]);
    expect(canManageRole(me, groups, target(1), 'Manage Roles')).toBe(false);
  });
});

describe('reading roles', () => {
  it('turns the service form into the front-end form, bad values into their defaults', () => {
    expect(
      readRole({
        id: 7,
        name: 'Police',
        color: 0x3498db,
        position: 2,
        permissions: '96',
        deny: 'x',
        icon: '',
        groupId: 'g',
        mentionable: false,
        moveTo: ['*'],
        mapTeams: ['jail', 'police', 'navy'],
        autoAssignErlcPermission: 'Owner',
      }),
    ).toEqual({
      id: '7',
      name: 'Police',
      color: '#3498db',
      position: 2,
      permissions: ['Connect', 'Speak'],
      deny: [],
      isDefault: false,
      autoAssignErlcPermission: null,
      icon: null,
      groupId: 'g',
      mentionable: false,
      isEveryone: false,
      moveTo: ['*'],
      moveBlock: [],
      mapTeams: ['police', 'jail'],
      bodycamTeams: [],
    });
    expect(readRole({ id: 'r', color: 'red' })?.color).toBe('#000000');
    expect(readRole({ id: 'r', color: 0x1ff0000 })?.color).toBe('#ff0000');
    expect(readRole({ name: 'no id' })).toBeNull();
  });
});

describe('roleChanges', () => {
  it('sends colours as numbers and masks as decimal text, empty icons and groups as none', () => {
    expect(
      roleChanges(
        { color: '#ff0000', permissions: ['Administrator'], deny: ['Speak'], icon: '  ', groupId: '' },
        false,
      )?.body,
    ).toEqual({ color: 0xff0000, permissions: '1', deny: '64', icon: null, groupId: null });
  });

  it('drops a name of blanks and, for the everyone role, any deny', () => {
    expect(roleChanges({ name: '   ' }, false)).toBeNull();
    expect(roleChanges({ deny: ['Speak'], permissions: ['Speak'] }, true)?.body).toEqual({
      permissions: '64',
    });
  });
});
