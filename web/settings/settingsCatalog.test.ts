// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { enTexts } from '../i18n/en';
import { esTexts } from '../i18n/es';
import { textKeys } from '../i18n/keys';
import {
  isEntryVisible,
  isPageVisible,
  settingEntry,
  settingsEntries,
  settingsPage,
  settingsPages,
  type SettingsVisibility,
} from './settingsCatalog';

const nobody: SettingsVisibility = {
  can: () => false,
  bypass: false,
  nimbra: false,
  gps: false,
  krisp: false,
  beta: false,
  betaMember: false,
  gpsHelper: false,
};

describe('settingsCatalog', () => {
  it('holds 31 pages and 123 entries with unique ids', () => {
    expect(new Set(settingsPages.map((page) => page.id)).size).toBe(31);
    expect(new Set(settingsEntries.map((entry) => entry.id)).size).toBe(123);
  });

  it('names only text keys both tables hold', () => {
    const keys = [
      ...settingsPages.flatMap((page) => [page.label, page.desc]),
      ...settingsEntries.flatMap((entry) => [entry.title, entry.desc, entry.section]),
    ].filter((key) => key !== undefined);
    const missing = keys.filter(
      (key) => !Object.hasOwn(textKeys, key) || !Object.hasOwn(esTexts, key) || !Object.hasOwn(enTexts, key),
    );
    expect(missing).toEqual([]);
  });

  it('puts every entry on an existing page, under an existing parent and advanced group', () => {
    const groups = new Set([
      'voice.inputAdvanced',
      'voice.processingAdvanced',
      'sound.packAdvanced',
      'overlays.gpsAdvanced',
      'bodycam.advanced',
    ]);
    for (const entry of settingsEntries) {
      expect(settingsPage(entry.page), entry.id).toBeDefined();
      if (entry.parent) expect(settingEntry(entry.parent), entry.id).toBeDefined();
      if (entry.advanced) expect(groups.has(entry.advanced), entry.id).toBe(true);
    }
    // Each advanced group sits on the page of the settings it holds.
    for (const entry of settingsEntries.filter((item) => item.advanced)) {
      expect(entry.advanced!.split('.')[0]).toBe(entry.page);
    }
  });

  it('generates one keybind row per action of the keybind store', () => {
    expect(
      settingsEntries.filter((entry) => entry.id.startsWith('keybinds.')).map((entry) => entry.id),
    ).toEqual([
      'keybinds.pushToTalk',
      'keybinds.toggleMute',
      'keybinds.toggleDeafen',
      'keybinds.disconnect',
      'keybinds.toggleInputMode',
      'keybinds.toggleQrr',
      'keybinds.whisperReply',
      'keybinds.toggleLocalizador',
      'keybinds.mapOverlayExpand',
      'keybinds.respondToCall',
      'keybinds.acceptAltRoute',
      'keybinds.shortcuts',
    ]);
    expect(settingEntry('keybinds.toggleQrr')).toMatchObject({
      section: 'settings.keybinds.title',
      title: 'settings.keybind.toggleQrr',
    });
  });

  it.each<[string, Partial<SettingsVisibility>, boolean]>([
    ['home', {}, true],
    ['nowhere', { bypass: true }, false],
    ['overlays', {}, false],
    ['overlays', { nimbra: true }, true],
    ['moderation', { can: (flag) => flag === 'Manage Messages' }, true],
    ['gpsHelper', { gps: true, gpsHelper: true }, true],
    ['gpsHelper', { gps: true, gpsHelper: true, bypass: true }, false],
    ['gps', { bypass: true }, false],
    ['gps', { bypass: true, gps: true }, true],
  ])('page %s with %o visible: %s', (page, context, visible) => {
    expect(isPageVisible(page, { ...nobody, ...context })).toBe(visible);
  });

  it('applies the page rule and the entry rule together', () => {
    const map = settingEntry('overlays.map')!;
    const canViewMap = (flag: string) => flag === 'View Map';
    expect(isEntryVisible(map, { ...nobody, can: canViewMap })).toBe(false);
    expect(isEntryVisible(map, { ...nobody, nimbra: true })).toBe(false);
    expect(isEntryVisible(map, { ...nobody, nimbra: true, can: canViewMap })).toBe(true);
    const bolo = settingEntry('overlays.bolo')!;
    expect(isEntryVisible(bolo, { ...nobody, nimbra: true, can: (flag) => flag === 'Manage BOLO' })).toBe(
      true,
    );
  });
});
