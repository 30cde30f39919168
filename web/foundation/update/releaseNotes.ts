// What the release-notes dialog shows: the entries after an update, the search over all versions and the
// dates, apart from the dialog so that each rule can be checked alone.
import type { Locale } from '../../i18n/I18nProvider';
import { compareVersions } from '../../platform/version';
import { changelogData, versionsBetween, type ChangelogEntry, type ChangelogText } from './changelogData';

export const lastSeenVersionKey = 'tolvo-last-seen-version';

function storedLastSeen(): { value: string | null; earlierInstall: boolean } {
  try {
    const value = localStorage.getItem(lastSeenVersionKey);
    const keys = Array.from({ length: localStorage.length }, (_, index) => localStorage.key(index) ?? '');
    const earlierInstall = keys.some((key) => key !== lastSeenVersionKey && key.startsWith('tolvo-'));
    return { value, earlierInstall };
  } catch {
    return { value: null, earlierInstall: false };
  }
}

/**
 * Records the running version as seen and answers the entries to show for it: none on a fresh install or
 * when the version did not go up; else the newest entry not above it (no record but earlier preferences) or
 * up to four entries since the recorded version.
 */
export function notesAtStart(running: string): ChangelogEntry[] {
  const { value, earlierInstall } = storedLastSeen();
  try {
    localStorage.setItem(lastSeenVersionKey, running);
  } catch {
    // Without storage the next start is a fresh install again.
  }
  if (value === null) return earlierInstall ? versionsBetween('0', running).slice(0, 1) : [];
  if (compareVersions(running, value) <= 0) return [];
  return versionsBetween(value, running).slice(0, 4);
}

export const textIn = (text: ChangelogText, locale: Locale) => (locale === 'es' ? text.es : text.en);

const folded = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

/** The entries whose version or texts (in the language shown) contain the search text, case and accents aside. */
export function matchingEntries(search: string, locale: Locale): ChangelogEntry[] {
  const wanted = folded(search.trim());
  if (!wanted) return changelogData;
  const has = (text: string) => folded(text).includes(wanted);
  return changelogData.filter(
    (entry) =>
      has(entry.version) ||
      entry.items.some(
        (item) => has(textIn(item, locale)) || (item.sub ?? []).some((sub) => has(textIn(sub, locale))),
      ),
  );
}

/** An entry's date as a long date at noon local time; a date that does not parse as it is stored. */
export function longDate(date: string, locale: Locale): string {
  const [year, month, day] = date.split('-').map(Number);
  const noon = new Date(year, month - 1, day, 12);
  if (!/^\d{4}-\d{2}-\d{2}$/.test(date) || Number.isNaN(noon.getTime())) return date;
  return noon.toLocaleDateString(locale === 'es' ? 'es-ES' : 'en-GB', {
    day: 'numeric',
    month: 'long',
    year: 'numeric',
  });
}
