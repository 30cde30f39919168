// Typed names and colours wait 250 ms after the last change of that role's field before they are sent; the
// input's change event and the dialog's close send them at once, and a deleted role's are dropped.
import { createSignal, onCleanup } from 'solid-js';

export type DraftField = 'name' | 'color';
export const DRAFT_DELAY_MS = 250;

export interface RoleDrafts {
  /** The value waiting to be sent, if any; reactive. */
  value(roleId: string, field: DraftField): string | undefined;
  set(roleId: string, field: DraftField, value: string): void;
  /** Sends the waiting value now. */
  commit(roleId: string, field: DraftField): void;
  /** Forgets the waiting value without sending it. */
  drop(roleId: string, field?: DraftField): void;
  commitAll(): void;
}

export function createRoleDrafts(
  send: (roleId: string, field: DraftField, value: string) => void,
): RoleDrafts {
  const [pending, setPending] = createSignal<ReadonlyMap<string, string>>(new Map());
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  const key = (roleId: string, field: DraftField) => `${field}:${roleId}`;
  const split = (entry: string) => {
    const at = entry.indexOf(':');
    return [entry.slice(at + 1), entry.slice(0, at) as DraftField] as const;
  };

  function forget(entry: string) {
    clearTimeout(timers.get(entry));
    timers.delete(entry);
    setPending((before) => {
      const next = new Map(before);
      next.delete(entry);
      return next;
    });
  }

  function commitEntry(entry: string) {
    const value = pending().get(entry);
    forget(entry);
    if (value === undefined) return;
    const [roleId, field] = split(entry);
    send(roleId, field, value);
  }

  onCleanup(() => [...timers.keys()].forEach(commitEntry));

  return {
    value: (roleId, field) => pending().get(key(roleId, field)),
    set(roleId, field, value) {
      const entry = key(roleId, field);
      clearTimeout(timers.get(entry));
      setPending((before) => new Map(before).set(entry, value));
      timers.set(
        entry,
        setTimeout(() => commitEntry(entry), DRAFT_DELAY_MS),
      );
    },
    commit: (roleId, field) => commitEntry(key(roleId, field)),
    drop(roleId, field) {
      for (const entry of [...pending().keys()]) {
        const [id, which] = split(entry);
        if (id === roleId && (field === undefined || field === which)) forget(entry);
      }
    },
    commitAll: () => [...pending().keys()].forEach(commitEntry),
  };
}
