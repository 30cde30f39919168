// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { changeLines, isRoleLine, summaryTitle } from './changeLines';
import { buildDetails, readDetails } from './proposalDetails';
import { englishText, liveRoles, liveTree } from './simulatorTestKit';
import {
  addCategory,
  addChannel,
  addRole,
  deleteItem,
  moveNode,
  renameNode,
  seedCopy,
  setAccess,
  setNotes,
  setRoleFields,
} from './workingCopy';

// One proposal touching every kind of change.
function fixture() {
  let copy = seedCopy(liveTree(), liveRoles());
  copy = moveNode(copy, 'ch:lobby', 'cat:police', 0);
  copy = renameNode(copy, 'ch:p1', ' Patrol One ');
  copy = renameNode(copy, 'ch:u1', 'Unit One');
  copy = deleteItem(copy, 'cat:units');
  copy = addCategory(copy, 'Traffic').copy;
  copy = addChannel(copy, 'Radar', { selected: 'cat:new-1' }).copy;
  const role = addRole(copy, ' Dispatch ');
  copy = setRoleFields(role.copy, role.key, { permissions: ['Connect'], holders: ' Anna ' });
  copy = setAccess(copy, 'ch:p2', {
    see: 'roles',
    seeRoles: ['role:chief', role.key],
    join: 'everyone',
    joinRoles: ['role:chief'],
  });
  copy = setAccess(copy, 'ch:new-2', { see: 'inherit', seeRoles: [], join: 'roles', joinRoles: [] });
  copy = deleteItem(copy, 'role:chief');
  copy = setRoleFields(copy, 'role:officer', { color: '#00ff00' });
  copy = setRoleFields(copy, 'role:cadet', { name: 'Recruit' });
  return setNotes(copy, '  thanks ');
}

describe('the details of one proposal', () => {
  const details = buildDetails(fixture());

  it('lists the tree in display order and the roles in rank order, with only the flags that hold', () => {
    expect(details).toEqual({
      v: 2,
      tree: [
        { id: 'police', kind: 'category', name: 'Police', depth: 0, parent: null },
        { id: 'lobby', kind: 'channel', name: 'Lobby', depth: 1, parent: 'police', moved: true },
        {
          id: 'p1',
          kind: 'channel',
          name: 'Patrol One',
          depth: 1,
          parent: 'police',
          renamedFrom: 'Patrol 1',
        },
        {
          id: 'p2',
          kind: 'channel',
          name: 'Patrol 2',
          depth: 1,
          parent: 'police',
          access: {
            see: 'roles',
            seeRoles: [{ id: 'new-role-3', name: 'Dispatch', isNew: true }],
            join: 'everyone',
            joinRoles: [],
          },
        },
        { id: 'units', kind: 'category', name: 'Units', depth: 1, parent: 'police', removed: true },
        { id: 'u1', kind: 'channel', name: 'Unit One', depth: 2, parent: 'units', renamedFrom: 'Unit 1' },
        { id: 'deep', kind: 'category', name: 'Deep', depth: 2, parent: 'units' },
        { id: 'fire', kind: 'category', name: 'Fire', depth: 0, parent: null },
        { id: 'engine', kind: 'channel', name: 'Engine', depth: 1, parent: 'fire' },
        { id: 'squad', kind: 'category', name: 'Squad', depth: 1, parent: 'fire' },
        { id: 'new-1', kind: 'category', name: 'Traffic', depth: 0, parent: null, isNew: true },
        {
          id: 'new-2',
          kind: 'channel',
          name: 'Radar',
          depth: 1,
          parent: 'new-1',
          isNew: true,
          access: { see: 'inherit', seeRoles: [], join: 'roles', joinRoles: [] },
        },
      ],
      roles: [
        { id: 'chief', name: 'Chief', color: '#aa0000', removed: true },
        { id: 'officer', name: 'Officer', color: '#00ff00', oldColor: '#3366ff' },
        { id: 'cadet', name: 'Recruit', color: '#99aab5', renamedFrom: 'Cadet' },
        {
          id: 'new-role-3',
          name: 'Dispatch',
          color: '#99aab5',
          isNew: true,
          permissions: ['Connect'],
          holders: 'Anna',
        },
      ],
      notes: 'thanks',
    });
  });

  it('describes it in lines, skipping what a deleted category takes with it', () => {
    const lines = changeLines(details, englishText);
    expect(lines.map((line) => [line.tone, line.text])).toEqual([
      ['move', 'Move "Lobby" to "Police"'],
      ['edit', 'Rename "Patrol 1" to "Patrol One"'],
      ['access', '"Patrol 2": can see it: Dispatch; can join: everyone'],
      ['remove', 'Delete the category "Units" and everything inside it'],
      ['new', 'New category "Traffic"'],
      ['new', 'New channel "Radar" in "Traffic"'],
      ['access', '"Radar": can see it: as the category; can join: no one'],
      ['remove', 'Delete the role "Chief"'],
      ['edit', 'Change the colour of the role "Officer"'],
      ['edit', 'Rename the role "Cadet" to "Recruit"'],
      ['new', 'New role "Dispatch"'],
    ]);
    expect(lines.filter(isRoleLine)).toHaveLength(4);
  });

  it('reads back from the service as it was sent, and older details as none', () => {
    expect(readDetails(JSON.parse(JSON.stringify(details)))).toEqual(details);
    expect(readDetails({ parent: { name: 'Police' } })).toBeNull();
    expect(
      readDetails({ v: 2, tree: [{ id: 'x', kind: 'folder' }, 'junk'], roles: [{ id: 'r', color: 'red;' }] }),
    ).toEqual({
      v: 2,
      tree: [],
      roles: [{ id: 'r', name: 'r', color: '#99aab5' }],
    });
  });
});

describe('the summary title', () => {
  it.each([
    ['names the first two and counts the rest', buildDetails(fixture()), 'Traffic, Radar and 9 more'],
    ['is a dash without changes', buildDetails(seedCopy(liveTree(), liveRoles())), '—'],
    [
      'is cut to 60 characters',
      buildDetails(addCategory(addCategory(seedCopy([], []), 'a'.repeat(40)).copy, 'b'.repeat(40)).copy),
      `${'a'.repeat(40)}, ${'b'.repeat(18)}`,
    ],
    [
      'names a thing once',
      buildDetails(renameNode(addChannel(seedCopy(liveTree(), []), 'Lobby', {}).copy, 'ch:p1', 'Lobby')),
      'Lobby',
    ],
  ])('%s', (_, details, title) => {
    expect(summaryTitle(details, englishText)).toBe(title);
  });
});
