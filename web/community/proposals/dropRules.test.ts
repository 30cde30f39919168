// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { endDrop, roleDropOn, treeDropOn } from './dropRules';
import { roleRows, treeRows } from './simulatorRows';
import { buildDetails } from './proposalDetails';
import { liveRoles, liveTree } from './simulatorTestKit';
import { seedCopy } from './workingCopy';

const details = buildDetails(seedCopy(liveTree(), liveRoles()));
const treeRow = (id: string) => treeRows(details).find((row) => row.id === id)!;

describe('drop targets', () => {
  it.each([
    // row, offset in a 20-pixel row, expected drop
    ['a category above 35 %', 'units', 6, { container: 'cat:police', index: 2, line: 'before' }],
    ['a category from 35 % down', 'units', 7, { container: 'cat:units', index: 0, line: 'inside' }],
    ['a category at its bottom', 'units', 19, { container: 'cat:units', index: 0, line: 'inside' }],
    ['a channel on its upper half', 'p2', 9, { container: 'cat:police', index: 1, line: 'before' }],
    ['a channel on its lower half', 'p2', 10, { container: 'cat:police', index: 2, line: 'after' }],
    ['a top-level channel', 'lobby', 15, { container: 'root', index: 3, line: 'after' }],
  ])('on %s', (_, id, offset, expected) => {
    expect(treeDropOn(treeRow(id), offset, 20)).toMatchObject(expected);
  });

  it('puts the end zone at the end of the top level and roles before or after by halves', () => {
    expect(endDrop(3)).toEqual({ container: 'root', index: 3, line: 'end', rowKey: null });
    const officer = roleRows(details)[1];
    expect([roleDropOn(officer, 4, 10).index, roleDropOn(officer, 5, 10).index]).toEqual([1, 2]);
  });
});
