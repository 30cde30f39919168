// The GPS helper's unsent changes, kept in the app config folder so that they
// survive a restart. The shell writes whole files atomically, so a draft is
// never left half written.
import { readFile, writeFile, writeTextFile } from '../../../shell/fs';
import { appConfigDir, join } from '../../../shell/path';
import { readChangeSet, type RoadChangeSet } from '../changeSets';

export const DRAFT_FILE = 'gps-helper-draft.json';
/** Where a draft that cannot be read is kept, so that the next autosave does not lose it. */
export const BAD_DRAFT_FILE = 'gps-helper-draft.bad.json';

export interface HelperDraft {
  baseVersion: number;
  changes: RoadChangeSet;
}

const pathOf = async (name: string) => join(await appConfigDir(), name);

function readDraft(text: string): HelperDraft | 'empty' | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null) return null;
  const draft = parsed as { v?: unknown; baseVersion?: unknown; changes?: unknown };
  if (Object.keys(draft).length === 0) return 'empty';
  const changes = readChangeSet(draft.changes);
  if (draft.v !== 1 || typeof draft.baseVersion !== 'number' || !changes) return null;
  return { baseVersion: draft.baseVersion, changes };
}

/**
 * The stored draft, or null when there is none. A file that exists but is no
 * draft is copied aside first: the next autosave overwrites the draft file.
 */
export async function readHelperDraft(): Promise<HelperDraft | null> {
  let bytes: Uint8Array;
  try {
    bytes = await readFile(await pathOf(DRAFT_FILE));
  } catch {
    return null;
  }
  let draft: HelperDraft | 'empty' | null = null;
  try {
    draft = readDraft(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    // Not text: kept aside below like any other unreadable draft.
  }
  if (draft === null) {
    await writeFile(await pathOf(BAD_DRAFT_FILE), bytes).catch((error) =>
      console.error('GPS helper draft not kept aside', error),
    );
  }
  return draft === 'empty' ? null : draft;
}

/** Writes the draft, or "{}" when there is nothing to keep. */
export async function writeHelperDraft(draft: HelperDraft | null): Promise<void> {
  const text = draft
    ? JSON.stringify({ v: 1, baseVersion: draft.baseVersion, changes: draft.changes })
    : '{}';
  try {
    await writeTextFile(await pathOf(DRAFT_FILE), text);
  } catch (error) {
    console.error('GPS helper draft not saved', error);
  }
}
