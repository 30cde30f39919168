// What a proposal's details say in words: the change lines, the access sentences and the summary title. Pure;
// the texts come from the caller's `t`.
import type { TextKey } from '../../i18n/keys';
import {
  nodeChanged,
  roleChanged,
  type DetailsAccess,
  type DetailsNode,
  type DetailsRole,
  type StructureDetails,
} from './proposalDetails';
import type { AccessMode } from './workingCopy';

export type Translate = (key: TextKey, params?: Record<string, string | number>) => string;

export type ChangeTone = 'new' | 'edit' | 'move' | 'remove' | 'access';

export interface ChangeLine {
  key: TextKey;
  tone: ChangeTone;
  text: string;
}

/** The dot beside a line of each tone. */
export const TONE_DOT: Readonly<Record<ChangeTone, string>> = {
  new: 'bg-emerald-500',
  edit: 'bg-amber-500',
  move: 'bg-sky-500',
  remove: 'bg-red-500',
  access: 'bg-violet-500',
};

/** How "inherit" reads for a node: as its category when new inside one, the default when new on top. */
export type InheritSense = 'asCategory' | 'default' | 'unchanged';

export const inheritSense = (node: { isNew?: boolean; parent: string | null }): InheritSense =>
  !node.isNew ? 'unchanged' : node.parent !== null ? 'asCategory' : 'default';

const inheritSentence: Record<InheritSense, TextKey> = {
  asCategory: 'proposals.access.asCategoryLower',
  default: 'proposals.access.defaultLower',
  unchanged: 'proposals.access.unchangedLower',
};

function modeSentence(mode: AccessMode, roles: readonly DetailsRole[], sense: InheritSense, t: Translate) {
  if (mode === 'everyone') return t('proposals.access.everyoneLower');
  if (mode === 'inherit') return t(inheritSentence[sense]);
  return roles.length > 0 ? roles.map((role) => role.name).join(', ') : t('proposals.access.nobody');
}

const accessParams = (access: DetailsAccess, sense: InheritSense, t: Translate) => ({
  see: modeSentence(access.see, access.seeRoles, sense, t),
  join: modeSentence(access.join, access.joinRoles, sense, t),
});

/** The tooltip of a node's access mark. */
export const accessSummary = (access: DetailsAccess, sense: InheritSense, t: Translate) =>
  t('proposals.access.summary', accessParams(access, sense, t));

/** The lines in order: the tree in display order, then the roles. Nodes inside a deleted category say nothing. */
export function changeLines(details: StructureDetails, t: Translate): ChangeLine[] {
  const lines: ChangeLine[] = [];
  const line = (key: TextKey, tone: ChangeTone, params: Record<string, string>) =>
    lines.push({ key, tone, text: t(key, params) });
  const names = new Map(
    details.tree.filter((node) => node.kind === 'category').map((node) => [node.id, node.name]),
  );
  const skipped = new Set<string>();
  for (const node of details.tree) {
    if (node.parent !== null && skipped.has(node.parent)) {
      if (node.kind === 'category') skipped.add(node.id);
      continue;
    }
    const { name } = node;
    const where = node.parent !== null ? (names.get(node.parent) ?? node.parent) : null;
    if (node.removed) {
      if (node.kind === 'category') skipped.add(node.id);
      line(`proposals.change.remove.${node.kind}`, 'remove', { name });
      continue;
    }
    if (node.isNew) {
      if (where === null) line(`proposals.change.new.${node.kind}`, 'new', { name });
      else line(`proposals.change.new.${node.kind}In`, 'new', { name, where });
    } else {
      if (node.renamedFrom !== undefined)
        line('proposals.change.rename', 'edit', { from: node.renamedFrom, name });
      if (node.moved) {
        if (where === null) line('proposals.change.moveTop', 'move', { name });
        else line('proposals.change.moveIn', 'move', { name, where });
      }
    }
    if (node.access)
      line('proposals.change.access', 'access', {
        name,
        ...accessParams(node.access, inheritSense(node), t),
      });
  }
  for (const role of details.roles) {
    const { name } = role;
    if (role.isNew) line('proposals.change.new.role', 'new', { name });
    else if (role.removed) line('proposals.change.remove.role', 'remove', { name });
    else {
      if (role.renamedFrom !== undefined)
        line('proposals.change.renameRole', 'edit', { from: role.renamedFrom, name });
      if (role.oldColor !== undefined) line('proposals.change.recolorRole', 'edit', { name });
      if (role.moved) line('proposals.change.moveRole', 'move', { name });
    }
  }
  return lines;
}

/** Lines whose key names a role count as role changes; the rest as channel changes. */
export const isRoleLine = (line: ChangeLine) => /role/i.test(line.key);

const TITLE_LIMIT = 60;

/** The proposal's name: its most telling changed names, the first two and how many more. */
export function summaryTitle(details: StructureDetails, t: Translate): string {
  const existingNode = (node: DetailsNode) => !node.isNew && (node.renamedFrom !== undefined || node.access);
  const groups = [
    details.tree.filter((node) => node.isNew),
    details.roles.filter((role) => role.isNew),
    details.tree.filter(existingNode),
    details.roles.filter(
      (role) => !role.isNew && (role.renamedFrom !== undefined || role.oldColor !== undefined),
    ),
    details.tree.filter(nodeChanged),
    details.roles.filter(roleChanged),
  ];
  const names = [...new Set(groups.flat().map((entry) => entry.name))];
  if (names.length === 0) return '—';
  const head = names.slice(0, 2).join(', ');
  const title = names.length > 2 ? `${head} ${t('proposals.titleMore', { n: names.length - 2 })}` : head;
  return title.slice(0, TITLE_LIMIT);
}
