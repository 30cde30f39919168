// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { enTexts } from '../i18n/en';
import { esTexts } from '../i18n/es';
import { settingsEntries, type SettingsVisibility } from './settingsCatalog';
import { normalizeSearchText, scoreSettingEntry, searchSettings } from './settingsSearch';

const member: SettingsVisibility = {
  can: () => false,
  bypass: false,
  nimbra: true,
  gps: true,
  krisp: true,
  beta: true,
  betaMember: false,
  gpsHelper: false,
};
const owner: SettingsVisibility = { ...member, can: () => true, bypass: true, betaMember: true };
const inBrowser: SettingsVisibility = { ...owner, nimbra: false };

const scores = (query: string, context = member, language = 'en') =>
  Object.fromEntries(
    searchSettings(query, context, language).map((result) => [result.id, Math.round(result.score)]),
  );

describe('normalizeSearchText', () => {
  it.each([
    ['Micrófono', 'microfono'],
    ['  Volumen   de\tentrada  ', 'volumen de entrada'],
    ['Input Volume — {value}%', 'input volume — %'],
    ['{a}{b} x', 'x'],
  ])('%s → %s', (text, normalised) => expect(normalizeSearchText(text)).toBe(normalised));
});

describe('searchSettings', () => {
  it('finds push-to-talk settings through their keywords', () => {
    const found = scores('ptt');
    expect([found['voice.inputMode'], found['voice.pttKey'], found['sound.cueVolume']]).toEqual([40, 40, 40]);
  });

  it.each([
    ['es', 105],
    ['en', 100],
  ])('gives the Spanish title word a bonus only in Spanish (%s)', (language, micTest) => {
    const found = scores('micro', member, language);
    expect([found['voice.micTest'], found['voice.inputDevice']]).toEqual([micTest, 40]);
  });

  it('finds with an unaccented capitalised Spanish query what the accented lower-case one finds', () => {
    for (const [plain, accented] of [
      ['MICROFONO', 'micrófono'],
      ['Cerrar Sesion', 'cerrar sesión'],
      ['BRUJULA', 'brújula'],
    ]) {
      const found = searchSettings(plain, owner, 'es');
      expect(found.length).toBeGreaterThan(0);
      expect(found).toEqual(searchSettings(accented, owner, 'es'));
    }
  });

  it('never matches the name inside a placeholder', () => {
    const fields = { title: 'settings.voice.inputVolume', page: 'settings.page.voice' } as const;
    expect(enTexts[fields.title]).toContain('{value}');
    expect(scoreSettingEntry(['value'], fields, 'en')).toBe(0);
    expect(scoreSettingEntry(['volume'], fields, 'en')).toBe(105);
    expect(searchSettings('{value}', owner, 'en')).toEqual([]);
  });

  it('drops an entry when one word hits nothing there', () => {
    expect(scores('micro')['voice.micTest']).toBe(100);
    expect(scores('micro zzzz')['voice.micTest']).toBeUndefined();
    expect(scores('micro test')['voice.micTest']).toBe(205);
  });

  it('follows the visibility rules', () => {
    expect(scores('ubicación', member)['owner.locationBackup']).toBeUndefined();
    expect(scores('ubicación', owner)['owner.locationBackup']).toBeGreaterThan(0);
    const overlayIds = (context: SettingsVisibility) =>
      searchSettings('overlay', context, 'en').filter((result) => result.page === 'overlays');
    expect(overlayIds(owner).length).toBeGreaterThan(0);
    expect(overlayIds(inBrowser)).toEqual([]);
  });

  it('never lists the home page, nothing for a blank query, at most 30', () => {
    for (const query of ['home', 'inicio', 'settings', 'ajustes', 'cambias']) {
      expect(searchSettings(query, owner, 'en').map((result) => result.page)).not.toContain('home');
    }
    expect(searchSettings('   \t ', owner, 'en')).toEqual([]);
    expect(searchSettings('', owner, 'en')).toEqual([]);
    expect(searchSettings('e', owner, 'es')).toHaveLength(30);
  });

  it('ranks a page just below an entry of equal raw score, and equal scores in catalogue order', () => {
    const found = searchSettings('bodycam', owner, 'en');
    const page = found.findIndex((result) => result.id === 'page:bodycam');
    const entry = found.findIndex((result) => result.id === 'bodycam.enable');
    expect(Math.round(found[page].score)).toBe(Math.round(found[entry].score) - 1);
    const sameScore = found.filter((result) => Math.round(result.score) === 40).map((result) => result.id);
    const catalogueOrder = settingsEntries.map((entry) => entry.id).filter((id) => sameScore.includes(id));
    expect(sameScore).toEqual(catalogueOrder);
  });

  it('gives results or none, never an error, for unusual queries', () => {
    for (const query of ['{', '}{', '.*+?^$()[]|\\', '😀 micro', 'a'.repeat(1000), '{{micro}}', '\u0301']) {
      expect(() => searchSettings(query, owner, 'es')).not.toThrow();
    }
    expect(searchSettings('a'.repeat(1000), owner, 'es')).toEqual([]);
  });
});

describe('scoreSettingEntry', () => {
  it('reads each table by key, without falling back from one to the other', () => {
    const onlyEnglish = 'settings.voice.micTest';
    expect(esTexts[onlyEnglish]).toMatch(/micr/i);
    // "mic test" is English only: the Spanish table's own text decides its score there.
    expect(scoreSettingEntry(['test'], { title: onlyEnglish, page: 'settings.page.voice' }, 'es')).toBe(100);
    expect(scoreSettingEntry(['prueba'], { title: onlyEnglish, page: 'settings.page.voice' }, 'en')).toBe(
      100,
    );
    expect(scoreSettingEntry(['prueba'], { title: onlyEnglish, page: 'settings.page.voice' }, 'es')).toBe(
      105,
    );
  });
});
