// @vitest-environment node
import { expect, it } from 'vitest';
import { roleSections, type PickerRole, type RoleGroup } from './rolePreviewChoices';

const role = (id: string, position: number, groupId: string | null): PickerRole => ({
  id,
  name: id,
  color: 0,
  position,
  icon: null,
  groupId,
});

const groups: RoleGroup[] = [
  { id: 'field', name: 'Field', parentId: null, position: 2 },
  { id: 'police', name: 'Police', parentId: 'field', position: 1 },
  { id: 'staff', name: 'Staff', parentId: null, position: 1 },
  { id: 'empty', name: 'Empty', parentId: null, position: 3 },
  // A loop of groups has no root; its roles count as ungrouped.
  { id: 'loopA', name: 'A', parentId: 'loopB', position: 1 },
  { id: 'loopB', name: 'B', parentId: 'loopA', position: 1 },
];
const roles = [
  role('Sergeant', 2, 'police'),
  role('Officer', 1, 'police'),
  role('Admin', 1, 'staff'),
  role('Medic', 1, 'field'),
  role('Visitor', 5, null),
  role('Ghost', 4, 'gone'),
  role('Looped', 3, 'loopA'),
];

const shape = (search: string) =>
  roleSections(roles, groups, search).map((section) => [
    section.group ? `${section.group.name}@${section.group.depth}` : 'ungrouped',
    section.roles.map((r) => r.name),
  ]);

it('lists groups in tree order with their roles by position, then the ungrouped ones', () => {
  expect(shape('')).toEqual([
    ['Staff@0', ['Admin']],
    ['Field@0', ['Medic']],
    ['Police@1', ['Officer', 'Sergeant']],
    ['ungrouped', ['Looped', 'Ghost', 'Visitor']],
  ]);
});

it('a search keeps the groups with matching roles, whatever the letter case', () => {
  expect(shape('  oFFi ')).toEqual([['Police@1', ['Officer']]]);
  expect(shape('nobody')).toEqual([]);
});
