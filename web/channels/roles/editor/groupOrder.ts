// The role groups as the editor lists them: in tree order with their depth, then any group whose parents run
// in a circle (never reached from the top), at the top level, so that it can still be mended.
import { groupTree } from '../../../foundation/access/rolePreviewChoices';
import type { RoleGroup } from '../roleModel';

export function listedGroups(groups: readonly RoleGroup[]): { group: RoleGroup; depth: number }[] {
  const tree = groupTree(groups);
  const reached = new Set(tree.map(({ group }) => group.id));
  return [...tree, ...groups.filter((group) => !reached.has(group.id)).map((group) => ({ group, depth: 0 }))];
}

/** A select option's text, indented two spaces a level (kept: an option collapses plain blanks). */
export const indentedName = (name: string, depth: number) => '\u00a0\u00a0'.repeat(depth) + name;
