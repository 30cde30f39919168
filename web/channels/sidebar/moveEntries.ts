// The members a move carries, and reading them from a native drag, whose data any page or program may
// have written.
export const USER_DRAG_TYPE = 'text/tolvo-user';

export interface MoveEntry {
  userId: string;
  fromChannel: string | null;
  isLocal: boolean;
}

function readEntry(value: unknown): MoveEntry | null {
  if (typeof value !== 'object' || value === null) return null;
  const { userId, fromChannel, isLocal } = value as Record<string, unknown>;
  if (typeof userId !== 'string' || userId === '') return null;
  if (fromChannel !== null && typeof fromChannel !== 'string') return null;
  if (typeof isLocal !== 'boolean') return null;
  return { userId, fromChannel, isLocal };
}

/** The entries of a drag's JSON (one entry or a list); anything that is not a well-formed entry is left out. */
export function readMoveEntries(text: string): MoveEntry[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  const list = Array.isArray(parsed) ? parsed : [parsed];
  return list.flatMap((value) => readEntry(value) ?? []);
}
