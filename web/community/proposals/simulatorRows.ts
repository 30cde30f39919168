// The rows the tree list and the role list draw, read from proposal details: the simulator's own, or a stored
// proposal's for the reviewer's read-only view. Pure.
import { inheritSense, type InheritSense } from './changeLines';
import type { DetailsAccess, StructureDetails } from './proposalDetails';
import { categoryKey, nodeKey, roleKey, ROOT, type NodeKind } from './workingCopy';

export interface TreeRow {
  key: string;
  id: string;
  kind: NodeKind;
  name: string;
  depth: number;
  /** The container key (ROOT or the parent category's key) and the row's index in it. */
  container: string;
  index: number;
  isNew: boolean;
  /** Deleted itself, or inside a deleted category. */
  removed: boolean;
  /** Deleted only because its category is: it offers no actions of its own. */
  removedWithCategory: boolean;
  renamedFrom?: string;
  moved: boolean;
  access?: DetailsAccess;
  accessSense: InheritSense;
}

export interface RoleRow {
  key: string;
  id: string;
  name: string;
  color: string;
  index: number;
  isNew: boolean;
  removed: boolean;
  renamedFrom?: string;
  recolored: boolean;
  moved: boolean;
}

export function treeRows(details: StructureDetails): TreeRow[] {
  const removedCategories = new Set<string>();
  const counts = new Map<string, number>();
  return details.tree.map((node) => {
    const container = node.parent === null ? ROOT : categoryKey(node.parent);
    const index = counts.get(container) ?? 0;
    counts.set(container, index + 1);
    const withCategory = node.parent !== null && removedCategories.has(node.parent);
    const removed = withCategory || Boolean(node.removed);
    if (removed && node.kind === 'category') removedCategories.add(node.id);
    return {
      key: nodeKey(node.kind, node.id),
      id: node.id,
      kind: node.kind,
      name: node.name,
      depth: node.depth,
      container,
      index,
      isNew: Boolean(node.isNew),
      removed,
      removedWithCategory: withCategory,
      renamedFrom: node.renamedFrom,
      moved: Boolean(node.moved),
      access: node.access,
      accessSense: inheritSense(node),
    };
  });
}

export const roleRows = (details: StructureDetails): RoleRow[] =>
  details.roles.map((role, index) => ({
    key: roleKey(role.id),
    id: role.id,
    name: role.name,
    color: role.color,
    index,
    isNew: Boolean(role.isNew),
    removed: Boolean(role.removed),
    renamedFrom: role.renamedFrom,
    recolored: role.oldColor !== undefined,
    moved: Boolean(role.moved),
  }));
