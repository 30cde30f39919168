// Which notes the beta news page shows: the running version's own betas first, else its release notes as
// one update, else the newest betas, else the newest release notes; and the earlier versions' betas.
import { changelogData, type ChangelogEntry } from '../../foundation/update/changelogData';
import { compareVersions } from '../../platform/version';
import type { BetaNotesEntry } from './betaNotes';

const asEntry = (notes: ChangelogEntry): BetaNotesEntry => ({
  version: notes.version,
  updates: [{ date: notes.date, items: notes.items }],
});

/** The version without its pre-release part: "0.58.0-beta.2" is a beta of 0.58.0. */
export const baseVersion = (version: string) => version.split('-')[0];

export function shownBetaNews(
  version: string,
  betaNotes: BetaNotesEntry[],
  releaseNotes: ChangelogEntry[] = changelogData,
): BetaNotesEntry | null {
  const base = baseVersion(version);
  const ownBetas = betaNotes.find((entry) => entry.version === base);
  if (ownBetas) return ownBetas;
  const ownRelease = releaseNotes.find((entry) => entry.version === base);
  if (ownRelease) return asEntry(ownRelease);
  if (betaNotes.length > 0) return betaNotes[0];
  return releaseNotes.length > 0 ? asEntry(releaseNotes[0]) : null;
}

/** The beta notes of the versions before the shown one, in their order. */
export const earlierBetaNews = (shown: BetaNotesEntry, betaNotes: BetaNotesEntry[]) =>
  betaNotes.filter((entry) => compareVersions(entry.version, shown.version) < 0);
