// The ids of the items a page is changing right now: one change at a time per item, the others stay free.
import { createSignal } from 'solid-js';

export function createBusyMarks() {
  const [ids, setIds] = createSignal<ReadonlySet<string>>(new Set());
  return {
    /** Whether `id` is being changed; reactive. */
    has: (id: string) => ids().has(id),
    mark(id: string, busy: boolean) {
      setIds((current) => {
        const next = new Set(current);
        if (busy) next.add(id);
        else next.delete(id);
        return next;
      });
    },
  };
}
