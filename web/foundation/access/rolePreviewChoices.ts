// The roles an administrator may preview, grouped the way the role list
// shows them.

export interface PickerRole {
  id: string | number;
  name: string;
  color: number;
  position: number;
  icon: string | null;
  groupId: string | number | null;
}

export interface RoleGroup {
  id: string | number;
  name: string;
  parentId: string | number | null;
  position: number;
}

/** What the grouping reads of a role. */
export type SectionRole = Pick<PickerRole, 'id' | 'name' | 'position' | 'groupId'>;

export interface RoleSection<R extends SectionRole = PickerRole> {
  /** Null for the roles without a known group, which come last. */
  group: { id: string | number; name: string; depth: number } | null;
  roles: R[];
}

const byPosition = (a: { position: number }, b: { position: number }) => a.position - b.position;

/**
 * Groups in tree order, each with its depth; a group whose parent is unknown is a root. Groups whose parents
 * run in a circle are never reached from a root and are left out.
 */
export function groupTree<G extends RoleGroup>(groups: readonly G[]): { group: G; depth: number }[] {
  const known = new Set(groups.map((group) => group.id));
  const childrenOf = (parent: string | number | null) =>
    groups
      .filter(
        (group) => (group.parentId !== null && known.has(group.parentId) ? group.parentId : null) === parent,
      )
      .sort(byPosition);
  const ordered: { group: G; depth: number }[] = [];
  const visited = new Set<string | number>();
  const visit = (group: G, depth: number) => {
    if (visited.has(group.id)) return;
    visited.add(group.id);
    ordered.push({ group, depth });
    for (const child of childrenOf(group.id)) visit(child, depth + 1);
  };
  for (const root of childrenOf(null)) visit(root, 0);
  return ordered;
}

/** The sections of the list for a search text (case-insensitive part of the name). */
export function roleSections<R extends SectionRole>(
  roles: readonly R[],
  groups: readonly RoleGroup[],
  search: string,
): RoleSection<R>[] {
  const wanted = search.trim().toLowerCase();
  const matching = roles.filter((role) => role.name.toLowerCase().includes(wanted)).sort(byPosition);
  const tree = groupTree(groups);
  const placed = new Set(tree.map(({ group }) => group.id));
  const sections: RoleSection<R>[] = [];
  for (const { group, depth } of tree) {
    const members = matching.filter((role) => role.groupId === group.id);
    if (members.length > 0)
      sections.push({ group: { id: group.id, name: group.name, depth }, roles: members });
  }
  const loose = matching.filter((role) => role.groupId === null || !placed.has(role.groupId));
  if (loose.length > 0) sections.push({ group: null, roles: loose });
  return sections;
}
