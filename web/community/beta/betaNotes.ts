// The notes of each beta, built into the front end, newest version first; each version's betas newest
// first. This release has none: its beta news page shows the release notes of the version instead.
import type { ChangelogItem } from '../../foundation/update/changelogData';

export interface BetaUpdate {
  /** The beta's number; an update without one is the version's release notes. */
  beta?: number;
  date: string;
  items: ChangelogItem[];
}

export interface BetaNotesEntry {
  version: string;
  updates: BetaUpdate[];
}

export const betaNotes: BetaNotesEntry[] = [];
