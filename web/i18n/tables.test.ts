// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { enTexts } from './en';
import { esTexts } from './es';
import { textKeys, type TextTable } from './keys';

// Texts that are rightly written the same in both languages. Any other Spanish text that equals its English one is
// taken for an English text left untranslated; a word no longer used by such a pair must leave this list too.
const sameInBothLanguages = [
  // Abbreviations, units, symbols and key names.
  'BOLO',
  'BOT',
  'Ctrl F',
  'DOT',
  'E',
  'GPS',
  'MDT',
  'N',
  'OLED',
  'PTT',
  'QRR',
  'REC',
  'S',
  'km/h',
  '{h} h {min} min',
  '{min} min',
  '{n} h',
  '{n} min',
  '{n} s',
  '.',
  // Names of the app and of the platforms.
  'Corvane · {device}',
  'Windows',
  'macOS',
  // English words that Spanish speakers in Spain use as they are.
  'App',
  'Banner',
  'Banners',
  'Beta',
  'Beta {n}',
  'Bodycam',
  'Bodycams',
  'Chat',
  'Clip',
  'Clips',
  'Dashcam',
  'Overlays',
  'Pop',
  'Sheriff',
  'Spam',
  'Staff',
  'Testers',
  'Toon',
  'Zoom',
  // Words spelled the same in both languages.
  'Audio',
  'Color',
  'Error',
  'General',
  'Global',
  'Manual',
  'Mentor',
  'No',
  'Normal',
  'Original',
  'Retro',
  'Roles',
  'Subtotal',
];

const listedKeys: Record<string, readonly string[]> = textKeys;
const placeholderNames = (text: string) =>
  [...new Set(Array.from(text.matchAll(/\{(\w+)\}/g), (match) => match[1]))].sort();

it('lists 3,108 keys in 71 areas', () => {
  const keys = Object.keys(textKeys);
  expect(keys).toHaveLength(3108);
  expect(new Set(keys.map((key) => key.slice(0, key.indexOf('.')))).size).toBe(71);
});

describe.each([
  ['English', enTexts],
  ['Spanish', esTexts],
])('%s table', (_language, table: TextTable) => {
  const entries = Object.entries(table);

  it('holds exactly the listed keys', () => {
    expect(Object.keys(table).sort()).toEqual(Object.keys(textKeys).sort());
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

it('has a Spanish text that differs from the English one, except for the words written the same in both', () => {
  const english: Record<string, string> = enTexts;
  const sameTexts = Object.entries(esTexts)
    .filter(([key, text]) => english[key] === text)
    .map(([, text]) => text);
  expect([...new Set(sameTexts)].sort()).toEqual([...sameInBothLanguages].sort());
});

// Members' clients recognise a "responding" duty status written in either language, so these texts are fixed.
it.each([
  ['English', enTexts, 'Responding to call #{call}'],
  ['Spanish', esTexts, 'Acudiendo a llamado #{call}'],
])('writes the responding duty status as other clients read it in %s', (_language, table, text) => {
  expect(table['duty.respondingToCall']).toBe(text);
});
