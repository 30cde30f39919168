import { afterEach, describe, expect, it, vi } from 'vitest';
import { longDate, matchingEntries, notesAtStart } from './releaseNotes';

// A longer history than this build carries, so that the limits of the start-up notes show.
vi.mock('./changelogData', async () => {
  const { compareVersions } = await import('../../platform/version');
  const entry = (version: string, en: string, es: string) => ({
    version,
    date: '2026-11-08',
    items: [{ en, es }],
  });
  const changelogData = [
    entry('0.57.0', 'SELF UPDATE', 'Actualización automática'),
    entry('0.56.0', 'Release notes', 'Notas de versión'),
    entry('0.55.0', 'Faster maps', 'Mapas más rápidos'),
    entry('0.54.1', 'A fix', 'Una corrección'),
    entry('0.54.0', 'Voice', 'Voz'),
    entry('0.50.14', 'Start', 'Inicio'),
  ];
  return {
    changelogData,
    versionsBetween: (from: string, to: string) =>
      changelogData.filter(
        (e) => compareVersions(e.version, from) > 0 && compareVersions(e.version, to) <= 0,
      ),
  };
});

const versions = (entries: { version: string }[]) => entries.map((entry) => entry.version);

afterEach(() => localStorage.clear());

describe('notesAtStart', () => {
  it.each([
    ['a first start ever', {}, '0.57.0', []],
    ['an update from 0.56.0', { 'tolvo-last-seen-version': '0.56.0' }, '0.57.0', ['0.57.0']],
    [
      'an update from 0.50.14',
      { 'tolvo-last-seen-version': '0.50.14' },
      '0.57.0',
      ['0.57.0', '0.56.0', '0.55.0', '0.54.1'],
    ],
    ['an earlier install without a record', { 'tolvo-locale': 'en' }, '0.55.5', ['0.55.0']],
    ['a downgrade', { 'tolvo-last-seen-version': '0.57.0' }, '0.56.0', []],
    ['the same version again', { 'tolvo-last-seen-version': '0.57.0' }, '0.57.0', []],
  ])('shows the right entries after %s and records the version', (_, stored, running, shown) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(versions(notesAtStart(running))).toEqual(shown);
    expect(localStorage.getItem('tolvo-last-seen-version')).toBe(running);
  });

  it('behaves as a fresh install when storage fails', () => {
    const getItem = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(notesAtStart('0.57.0')).toEqual([]);
    getItem.mockRestore();
  });
});

describe('matchingEntries', () => {
  it.each([
    ['self update', 'en', ['0.57.0']],
    ['mapas mas', 'es', ['0.55.0']],
    ['MAPAS', 'en', []],
    ['0.54', 'en', ['0.54.1', '0.54.0']],
    ['  ', 'en', ['0.57.0', '0.56.0', '0.55.0', '0.54.1', '0.54.0', '0.50.14']],
  ] as const)('finds "%s" in %s', (search, locale, found) => {
    expect(versions(matchingEntries(search, locale))).toEqual(found);
  });
});

describe('longDate', () => {
  it('writes the day in the language shown, and an unreadable date as stored', () => {
    expect(longDate('2026-11-08', 'en')).toBe('8 November 2026');
    expect(longDate('2026-11-08', 'es')).toBe('8 de noviembre de 2026');
    expect(longDate('soon', 'en')).toBe('soon');
  });
});
