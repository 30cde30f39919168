// Undo and redo as stacks of whole networks: operations never change a network,
// so keeping the earlier ones is enough.
import type { RoadNetwork } from '../roadNetwork';

/** Steps kept for undo; the oldest go first. */
const MAX_UNDO_STEPS = 100;

export class EditHistory {
  private past: RoadNetwork[] = [];
  private future: RoadNetwork[] = [];

  /** Remember the network as it was before a change. */
  push(before: RoadNetwork): void {
    this.past.push(before);
    if (this.past.length > MAX_UNDO_STEPS) this.past.shift();
    this.future = [];
  }

  /** The network before the last change, or null when there is none. */
  undo(current: RoadNetwork): RoadNetwork | null {
    const previous = this.past.pop();
    if (!previous) return null;
    this.future.push(current);
    return previous;
  }

  redo(current: RoadNetwork): RoadNetwork | null {
    const next = this.future.pop();
    if (!next) return null;
    this.past.push(current);
    return next;
  }

  clear(): void {
    this.past = [];
    this.future = [];
  }

  canUndo(): boolean {
    return this.past.length > 0;
  }

  canRedo(): boolean {
    return this.future.length > 0;
  }
}
