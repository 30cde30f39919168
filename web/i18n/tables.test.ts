import { describe, expect, it } from 'vitest';
import { enTexts } from './en';
import { esTexts } from './es';
import { textKeys, type TextTable } from './keys';

// Areas whose texts are written in both languages; each area joins this list once all its texts exist.
const completedAreas = [
  'alert',
  'app',
  'badges',
  'ban',
  'beta',
  'bodycam',
  'bodycamTeams',
  'bolo',
  'bots',
  'catcfg',
  'changelog',
  'chat',
  'chcfg',
  'clips',
  'closeDialog',
  'cmd',
  'common',
  'connected',
  'connstats',
  'duty',
  'feedback',
  'gif',
  'gps',
  'group',
  'keybinds',
  'kick',
  'legal',
  'localizador',
  'login',
  'map',
  'mapPicker',
  'mapTeams',
  'mdt',
  'mic',
  'mobile',
  'move',
  'nickname',
  'overlay',
  'overlayctrl',
  'perm',
  'permcat',
  'permdesc',
  'popout',
  'profileform',
  'profileLaunch',
  'profilemodal',
  'profileStyle',
  'proposals',
  'qrr',
  'report',
  'reports',
  'reportUser',
  'respond',
  'restricted',
  'roadAlert',
  'role',
  'rolePreview',
  'roles',
  'server',
  'settings',
  'sidebar',
  'tap',
  'titlebar',
  'tray',
  'update',
  'uploads',
  'usermenu',
  'userpanel',
  'voice',
  'vs',
  'whisper',
];

const listedKeys: Record<string, readonly string[]> = textKeys;
const areaOf = (key: string) => key.slice(0, key.indexOf('.'));
const placeholderNames = (text: string) =>
  [...new Set(Array.from(text.matchAll(/\{(\w+)\}/g), (match) => match[1]))].sort();

describe.each([
  ['English', enTexts],
  ['Spanish', esTexts],
])('%s table', (_language, table: TextTable) => {
  const entries = Object.entries(table);

  it('holds exactly the listed keys of the completed areas', () => {
    const expected = Object.keys(textKeys).filter((key) => completedAreas.includes(areaOf(key)));
    expect(Object.keys(table).sort()).toEqual(expected.sort());
  });

  it('uses exactly the listed placeholders in every text', () => {
    const wrong = entries.filter(([key, text]) => {
      const listed = [...(listedKeys[key] ?? [])].sort();
      return placeholderNames(text).join() !== listed.join();
    });
    expect(wrong).toEqual([]);
  });

  it('has no empty text', () => {
    expect(entries.filter(([, text]) => text.trim() === '')).toEqual([]);
  });
});
