// @vitest-environment node
// The whisper file's writer and reader: what a file must hold to import, what of an item survives, and the
// exact text the writer makes.
import { describe, expect, it } from 'vitest';
import type { WhisperFields } from '../../voice/keybinds';
import { readWhisperFile, writeWhisperFile } from './whisperFile';

const unbound = { code: '', ctrl: false, shift: false, alt: false };

const fixtureSet: WhisperFields[] = [
  {
    name: 'Dispatch',
    bind: { code: 'KeyJ', ctrl: true, shift: false, alt: false, keys: ['KeyK'] },
    channelIds: ['ch-1', 'ch-2'],
  },
  {
    name: 'Sergeant',
    bind: { code: 'F5', ctrl: false, shift: true, alt: false },
    channelIds: [],
    userId: 'u-7',
    userName: 'Sgt. Vega',
    private: true,
  },
];

describe('the writer', () => {
  it('writes the fixed fields in order, two spaces deep, without ids', () => {
    const withIds = fixtureSet.map((whisper, index) => ({ ...whisper, id: `w-${index}` }));
    expect(writeWhisperFile(withIds)).toBe(`{
  "type": "tolvo-whispers",
  "version": 1,
  "whispers": [
    {
      "name": "Dispatch",
      "bind": {
        "code": "KeyJ",
        "ctrl": true,
        "shift": false,
        "alt": false,
        "keys": [
          "KeyK"
        ]
      },
      "channelIds": [
        "ch-1",
        "ch-2"
      ]
    },
    {
      "name": "Sergeant",
      "bind": {
        "code": "F5",
        "ctrl": false,
        "shift": true,
        "alt": false
      },
      "channelIds": [],
      "userId": "u-7",
      "userName": "Sgt. Vega",
      "private": true
    }
  ]
}`);
  });

  it('writes a bind in one order with every modifier as a boolean, as the store may keep it otherwise', () => {
    const text = writeWhisperFile([
      { name: 'A', bind: { code: 'KeyJ', keys: ['KeyK'], alt: true }, channelIds: [] },
    ]);
    expect(JSON.stringify(JSON.parse(text).whispers[0].bind)).toBe(
      '{"code":"KeyJ","ctrl":false,"shift":false,"alt":true,"keys":["KeyK"]}',
    );
  });

  it('writes "private" only for private whispers', () => {
    const text = writeWhisperFile([{ name: 'A', bind: unbound, channelIds: [], private: false }]);
    expect(text).not.toContain('private');
  });

  it('reads back the set it wrote', () => {
    expect(readWhisperFile(writeWhisperFile(fixtureSet))).toEqual(fixtureSet);
  });
});

describe('the reader', () => {
  const item = (fields: Record<string, unknown>) => ({ name: 'A', bind: { code: 'KeyA' }, ...fields });
  const readOne = (fields: Record<string, unknown>) => readWhisperFile(JSON.stringify([item(fields)]))?.[0];

  it('reads a bare array like a full file', () => {
    const list = [item({ channelIds: ['ch-1'] })];
    expect(readWhisperFile(JSON.stringify(list))).toEqual(
      readWhisperFile(JSON.stringify({ type: 'tolvo-whispers', version: 1, whispers: list })),
    );
    expect(readWhisperFile(JSON.stringify(list))).toHaveLength(1);
  });

  it.each([
    ['no JSON', '{"whispers": ['],
    ['no list', '{"whispers": {"name": "A"}}'],
    ['a bare text', '"whispers"'],
    ['null', 'null'],
    ['an empty list', '[]'],
    [
      'no item that keeps',
      JSON.stringify([{ name: 'A' }, { bind: { code: 'KeyA' } }, { name: 1, bind: { code: 'X' } }]),
    ],
    ['a bind without a text code', JSON.stringify([{ name: 'A', bind: { code: 4 } }])],
  ])('finds no whispers in %s', (_, text) => {
    expect(readWhisperFile(text)).toBeNull();
  });

  it.each([
    [
      'a user empties the channels',
      { userId: 'u-1', userName: 'Ana', channelIds: ['ch-1'] },
      { channelIds: [], userId: 'u-1', userName: 'Ana' },
    ],
    [
      'an empty user id is no user',
      { userId: '', userName: 'Ana', channelIds: ['ch-1'] },
      { channelIds: ['ch-1'] },
    ],
    [
      'a user name of another type is left out',
      { userId: 'u-1', userName: 5 },
      { channelIds: [], userId: 'u-1' },
    ],
    ['"private": "yes" is not private', { private: 'yes' }, { channelIds: [] }],
    ['"private": true is private', { private: true }, { channelIds: [], private: true }],
    [
      'channel ids keep only texts',
      { channelIds: ['ch-1', 2, null, 'ch-3'] },
      { channelIds: ['ch-1', 'ch-3'] },
    ],
    ['channel ids of another type read as none', { channelIds: 'ch-1' }, { channelIds: [] }],
    ['other fields are not copied', { id: 'w-1', extra: { deep: true } }, { channelIds: [] }],
  ])('%s', (_, fields, expected) => {
    expect(readOne(fields)).toEqual({
      name: 'A',
      bind: { code: 'KeyA', ctrl: false, shift: false, alt: false },
      ...expected,
    });
  });

  it.each([
    [
      'flags of another type are off',
      { code: 'KeyA', ctrl: 'true', shift: 1, alt: true },
      { code: 'KeyA', ctrl: false, shift: false, alt: true },
    ],
    [
      'keys keep non-empty texts, at most two',
      { code: 'KeyA', keys: ['', 'KeyB', 3, 'KeyC', 'KeyD'] },
      { code: 'KeyA', ctrl: false, shift: false, alt: false, keys: ['KeyB', 'KeyC'] },
    ],
    [
      'keys with no text read as none',
      { code: 'KeyA', keys: [1, ''] },
      { code: 'KeyA', ctrl: false, shift: false, alt: false },
    ],
    [
      'other bind fields are not copied',
      { code: 'KeyA', button: 4 },
      { code: 'KeyA', ctrl: false, shift: false, alt: false },
    ],
  ])('in a bind, %s', (_, bind, expected) => {
    expect(readOne({ bind })?.bind).toEqual(expected);
  });

  it('keeps the items that survive and drops the rest', () => {
    const text = JSON.stringify({
      whispers: [item({ name: 'Kept' }), 'text', { name: 'No bind' }, item({ name: 'Also' })],
    });
    expect(readWhisperFile(text)?.map((whisper) => whisper.name)).toEqual(['Kept', 'Also']);
  });
});
