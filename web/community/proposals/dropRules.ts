// Where a dragged row would land, from the row under the pointer and how far down that row the pointer is.
import type { RoleRow, TreeRow } from './simulatorRows';
import { ROOT } from './workingCopy';

export type DropLine = 'before' | 'after' | 'inside' | 'end';

export interface TreeDrop {
  container: string;
  index: number;
  line: DropLine;
  /** The row the line is drawn on; null for the end zone. */
  rowKey: string | null;
}

/** From this share of a category row's height down, a drop goes inside it. */
const INSIDE_FROM = 0.35;

export function treeDropOn(row: TreeRow, offset: number, height: number): TreeDrop {
  if (row.kind === 'category') {
    return offset >= height * INSIDE_FROM
      ? { container: row.key, index: 0, line: 'inside', rowKey: row.key }
      : { container: row.container, index: row.index, line: 'before', rowKey: row.key };
  }
  return offset < height / 2
    ? { container: row.container, index: row.index, line: 'before', rowKey: row.key }
    : { container: row.container, index: row.index + 1, line: 'after', rowKey: row.key };
}

/** The zone under the last row: the end of the top level. */
export const endDrop = (topLevelCount: number): TreeDrop => ({
  container: ROOT,
  index: topLevelCount,
  line: 'end',
  rowKey: null,
});

export interface RoleDrop {
  index: number;
  line: 'before' | 'after';
  rowKey: string;
}

export const roleDropOn = (row: RoleRow, offset: number, height: number): RoleDrop =>
  offset < height / 2
    ? { index: row.index, line: 'before', rowKey: row.key }
    : { index: row.index + 1, line: 'after', rowKey: row.key };
