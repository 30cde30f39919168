// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildDetails, hasChanges } from './proposalDetails';
import { category, channel, liveRoles, liveTree } from './simulatorTestKit';
import {
  addCategory,
  addChannel,
  addLiveRoles,
  addRole,
  canMoveNode,
  deleteItem,
  moveNode,
  moveRole,
  renameNode,
  restoreItem,
  ROOT,
  seedCopy,
  setAccess,
  setRoleFields,
  type WorkingCopy,
} from './workingCopy';

const seeded = () => seedCopy(liveTree(), liveRoles());
const tree = (copy: WorkingCopy) =>
  buildDetails(copy).tree.map((node) => `${'  '.repeat(node.depth)}${node.id}${node.moved ? ' moved' : ''}`);

describe('seeding', () => {
  it('copies the tree and the roles by position, colours in lower case and grey when missing', () => {
    const copy = seeded();
    expect(copy.kids[ROOT]).toEqual(['cat:police', 'cat:fire', 'ch:lobby']);
    expect(copy.kids['cat:units']).toEqual(['ch:u1', 'cat:deep']);
    expect(copy.roleOrder).toEqual(['role:chief', 'role:officer', 'role:cadet']);
    expect(copy.roleOrder.map((key) => copy.roles[key].color)).toEqual(['#aa0000', '#3366ff', '#99aab5']);
    expect(hasChanges(buildDetails(copy))).toBe(false);
  });

  it('puts items with unknown or looping parents on top and keeps the first of repeated ids', () => {
    const copy = seedCopy(
      [
        channel('a', 'A', 'missing'),
        category('x', 'X', 'y'),
        category('y', 'Y', 'x'),
        category('self', 'Self', 'self'),
        channel('a', 'Again', 'x'),
        channel('b', 'B', 'x'),
      ],
      [],
    );
    expect(copy.kids[ROOT]).toEqual(['ch:a', 'cat:x', 'cat:y', 'cat:self']);
    expect(copy.nodes['ch:a'].name).toBe('A');
    expect(copy.kids['cat:x']).toEqual(['ch:b']);
  });

  it('adds roles that arrive later to the copy and to its base', () => {
    const copy = addLiveRoles(renameNode(seedCopy(liveTree(), []), 'ch:lobby', 'Hall'), liveRoles());
    expect(copy.roleOrder).toEqual(['role:chief', 'role:officer', 'role:cadet']);
    expect(copy.nodes['ch:lobby'].name).toBe('Hall');
    expect(buildDetails(copy).roles.some((role) => role.moved || role.renamedFrom)).toBe(false);
  });
});

describe('moving nodes', () => {
  it.each([
    // key, container, index, where it lands among the container's keys
    [
      'down within its container: the index drops by one',
      'ch:p1',
      'cat:police',
      2,
      ['ch:p2', 'ch:p1', 'cat:units'],
    ],
    ['up within its container', 'cat:units', 'cat:police', 0, ['cat:units', 'ch:p1', 'ch:p2']],
    ['past the end is clamped', 'ch:p1', 'cat:police', 99, ['ch:p2', 'cat:units', 'ch:p1']],
    ['into another container', 'ch:lobby', 'cat:police', 1, ['ch:p1', 'ch:lobby', 'ch:p2', 'cat:units']],
  ])('%s', (_, key, container, index, expected) => {
    expect(moveNode(seeded(), key, container, index).kids[container]).toEqual(expected);
  });

  it.each([
    ['a category two levels high into a second-level category', 'cat:units', 'cat:squad', false],
    ['a channel into a second-level category', 'ch:lobby', 'cat:squad', true],
    ['a channel into a third-level category', 'ch:lobby', 'cat:deep', true],
    ['a category holding only channels into a second-level category', 'cat:deep', 'cat:squad', true],
    ['a category two levels high into a top-level category', 'cat:units', 'cat:fire', true],
    ['a category three levels high into a top-level category', 'cat:police', 'cat:fire', false],
    ['a row onto itself', 'cat:units', 'cat:units', false],
    ['a row into its own sub-category', 'cat:police', 'cat:deep', false],
    ['into a channel', 'ch:p1', 'ch:p2', false],
  ])('%s: %s', (_, key, target, allowed) => {
    const copy = seeded();
    expect(canMoveNode(copy, key, target)).toBe(allowed);
    if (!allowed) expect(moveNode(copy, key, target, 0)).toBe(copy);
  });

  it('reports a channel moved down one place and back as unmoved', () => {
    const down = moveNode(seeded(), 'ch:p1', 'cat:police', 2);
    expect(tree(down).slice(0, 3)).toEqual(['police', '  p2', '  p1 moved']);
    const back = moveNode(down, 'ch:p1', 'cat:police', 0);
    expect(tree(back)).toEqual(tree(seeded()));
    expect(hasChanges(buildDetails(back))).toBe(false);
  });

  it('does not report the siblings a moved row leaves behind, nor the rows a new one pushes aside', () => {
    const copy = addChannel(moveNode(seeded(), 'ch:p1', ROOT, 0), 'New', { container: 'cat:police' }).copy;
    const moved = buildDetails(copy)
      .tree.filter((node) => node.moved)
      .map((node) => node.id);
    expect(moved).toEqual(['p1']);
  });

  it('reports a role moved and moved back the same way', () => {
    const moved = moveRole(seeded(), 'role:cadet', 0);
    expect(moved.roleOrder).toEqual(['role:cadet', 'role:chief', 'role:officer']);
    expect(
      buildDetails(moved)
        .roles.filter((role) => role.moved)
        .map((role) => role.id),
    ).toEqual(['cadet']);
    expect(hasChanges(buildDetails(moveRole(moved, 'role:cadet', 3)))).toBe(false);
  });
});

describe('adding and deleting', () => {
  it('puts a new channel in the selected category, beside the selected channel, or on top', () => {
    const copy = seeded();
    expect(addChannel(copy, 'N', { selected: 'cat:fire' }).copy.kids['cat:fire'].at(-1)).toBe('ch:new-1');
    expect(addChannel(copy, 'N', { selected: 'ch:u1' }).copy.kids['cat:units'].at(-1)).toBe('ch:new-1');
    expect(addChannel(copy, 'N', { selected: null }).copy.kids[ROOT].at(-1)).toBe('ch:new-1');
    expect(addRole(addCategory(copy, 'C').copy, 'R').key).toBe('role:new-role-2');
  });

  it('leaves the channels of a deleted new category in its place', () => {
    let copy = addCategory(seeded(), 'Temp').copy;
    copy = moveNode(copy, 'cat:new-1', ROOT, 1);
    copy = addChannel(copy, 'One', { container: 'cat:new-1' }).copy;
    copy = addChannel(copy, 'Two', { container: 'cat:new-1' }).copy;
    expect(deleteItem(copy, 'cat:new-1').kids[ROOT]).toEqual([
      'cat:police',
      'ch:new-2',
      'ch:new-3',
      'cat:fire',
      'ch:lobby',
    ]);
  });

  it('marks existing items, and restore clears the mark', () => {
    const copy = deleteItem(deleteItem(seeded(), 'cat:police'), 'role:chief');
    expect([copy.nodes['cat:police'].removed, copy.roles['role:chief'].removed]).toEqual([true, true]);
    const back = restoreItem(restoreItem(copy, 'cat:police'), 'role:chief');
    expect(hasChanges(buildDetails(back))).toBe(false);
  });

  it('takes a deleted new role out of every access list', () => {
    let copy = addRole(seeded(), 'Temp').copy;
    copy = setAccess(copy, 'ch:p1', {
      see: 'roles',
      seeRoles: ['role:new-role-1', 'role:chief'],
      join: 'inherit',
      joinRoles: [],
    });
    copy = setAccess(copy, 'cat:fire', {
      see: 'inherit',
      seeRoles: [],
      join: 'roles',
      joinRoles: ['role:new-role-1'],
    });
    copy = deleteItem(copy, 'role:new-role-1');
    expect(copy.roles['role:new-role-1']).toBeUndefined();
    expect(copy.nodes['ch:p1'].access?.seeRoles).toEqual(['role:chief']);
    expect(copy.nodes['cat:fire'].access?.joinRoles).toEqual([]);
  });
});

describe('names, access and role fields', () => {
  it.each([
    ['the old name with other outer blanks', '  Patrol 1 ', undefined, 'Patrol 1'],
    ['an empty name, sent as the id', '   ', undefined, 'p1'],
    ['a new name, trimmed', ' Patrol One ', 'Patrol 1', 'Patrol One'],
    ['a name past the limit, cut', 'x'.repeat(70), 'Patrol 1', 'x'.repeat(60)],
  ])('a rename to %s', (_, name, renamedFrom, sent) => {
    const node = buildDetails(renameNode(seeded(), 'ch:p1', name)).tree.find((entry) => entry.id === 'p1');
    expect(node?.renamedFrom).toBe(renamedFrom);
    expect(node?.name).toBe(sent);
  });

  it('drops the access change once both choices inherit again', () => {
    const some = setAccess(seeded(), 'ch:p1', {
      see: 'everyone',
      seeRoles: [],
      join: 'inherit',
      joinRoles: [],
    });
    expect(hasChanges(buildDetails(some))).toBe(true);
    const back = setAccess(some, 'ch:p1', { see: 'inherit', seeRoles: [], join: 'inherit', joinRoles: [] });
    expect(back.nodes['ch:p1'].access).toBeNull();
    expect(hasChanges(buildDetails(back))).toBe(false);
  });

  it('cuts holders, lower-cases colours and ignores case when telling a recolour', () => {
    let copy = setRoleFields(seeded(), 'role:chief', { color: '#AA0000' });
    expect(hasChanges(buildDetails(copy))).toBe(false);
    copy = setRoleFields(copy, 'role:chief', { color: '#BB0000' });
    expect(buildDetails(copy).roles[0]).toMatchObject({ color: '#bb0000', oldColor: '#aa0000' });
    const made = addRole(copy, 'R');
    const role = setRoleFields(made.copy, made.key, { holders: 'h'.repeat(600) }).roles[made.key];
    expect(role.holders).toHaveLength(500);
  });
});
