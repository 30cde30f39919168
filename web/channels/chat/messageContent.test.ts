// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildEntries, buildNameIndex, type MemberSource } from './memberLookup';
import {
  contentPieces,
  mentionPattern,
  mentionsMember,
  roleChipStyle,
  type ContentPiece,
  type MentionRole,
  type OwnIdentity,
} from './messageContent';

const roles: MentionRole[] = [
  { id: 'r1', name: 'Police', color: '#3b82f6', mentionable: true },
  { id: 'r2', name: 'Plain', color: '', mentionable: false },
];
const members: MemberSource[] = [
  { userId: 'u1', name: 'Ana', avatar: '' },
  { userId: 'u2', name: 'Bob Smith', avatar: '' },
  { userId: 'u3', name: 'a|.*', avatar: '' },
  { userId: 'u4', name: '(((', avatar: '' },
];

function context() {
  const entries = buildEntries(members, new Map());
  return {
    pattern: mentionPattern([...roles.map((role) => role.name), ...members.map((member) => member.name)]),
    roles,
    members: entries,
    byName: buildNameIndex(entries.values()),
  };
}

const pieces = (content: string, links?: unknown[]) => contentPieces(content, links, context());

describe('the content of a message', () => {
  it.each<[string, string, unknown[] | undefined, ContentPiece[]]>([
    [
      'two placeholders and one link: the first reveals, the second stays grey',
      'see [enlace bloqueado] and [enlace bloqueado]!',
      ['https://a.test'],
      [
        { kind: 'text', text: 'see ' },
        { kind: 'link', target: 'https://a.test' },
        { kind: 'text', text: ' and ' },
        { kind: 'link', target: null },
        { kind: 'text', text: '!' },
      ],
    ],
    [
      'a name with a blank matches whole',
      'hi @bob smith.',
      undefined,
      [
        { kind: 'text', text: 'hi ' },
        { kind: 'member', text: '@bob smith', userId: 'u2' },
        { kind: 'text', text: '.' },
      ],
    ],
    [
      'a hostile name is matched as the text it is',
      '@a|.* and @(((',
      undefined,
      [
        { kind: 'member', text: '@a|.*', userId: 'u3' },
        { kind: 'text', text: ' and ' },
        { kind: 'member', text: '@(((', userId: 'u4' },
      ],
    ],
    ['a hostile name matches nothing else', '@abc', undefined, [{ kind: 'unknown', text: '@abc' }]],
    [
      'the id form names a known member, or nobody',
      '<@u1> <@zz>',
      undefined,
      [
        { kind: 'member', text: '@Ana', userId: 'u1' },
        { kind: 'text', text: ' ' },
        { kind: 'unknownId', userId: 'zz' },
      ],
    ],
    [
      'role chips carry the role colour, or the fallback',
      '@Police @plain',
      undefined,
      [
        { kind: 'role', text: '@Police', color: '#3b82f6' },
        { kind: 'text', text: ' ' },
        { kind: 'role', text: '@plain', color: '#a855f7' },
      ],
    ],
    [
      'everyone whatever the role allows; a known name inside a longer word is no mention of it',
      '@everyone @Anastasia',
      undefined,
      [
        { kind: 'everyone', text: '@everyone' },
        { kind: 'text', text: ' ' },
        { kind: 'unknown', text: '@Anastasia' },
      ],
    ],
  ])('%s', (_, content, links, expected) => {
    expect(pieces(content, links)).toEqual(expected);
  });

  it('draws role chips on their colour at alpha 25 with a border at 40', () => {
    expect(roleChipStyle('#3b82f6')).toEqual({
      color: '#3b82f6',
      background: '#3b82f625',
      'border-color': '#3b82f640',
    });
  });

  it('keeps markup as text', () => {
    expect(pieces('<img src=x onerror=alert(1)>')).toEqual([
      { kind: 'text', text: '<img src=x onerror=alert(1)>' },
    ]);
  });
});

describe('mention detection', () => {
  const own: OwnIdentity = { userId: 'u1', names: ['Ana', undefined, 'AnaRbx'], roleNames: ['Police'] };
  it.each<[string, { content: string; everyone?: boolean }, boolean]>([
    ['the everyone flag', { content: 'hello', everyone: true }, true],
    ['the "@everyone" text alone', { content: '@everyone' }, false],
    ['the id form', { content: 'hey <@U1>' }, true],
    ['a name, whatever its case', { content: 'hi @anarbx' }, true],
    ['a held mentionable role', { content: '@police go' }, true],
    ['a name without "@"', { content: 'Ana here' }, false],
    ['another id', { content: '<@u2>' }, false],
  ])('%s', (_, message, expected) => {
    expect(mentionsMember(message, own)).toBe(expected);
  });

  it('takes no empty name for a mention of everyone who types "@"', () => {
    expect(mentionsMember({ content: '@ hi' }, { userId: '', names: ['', ' '], roleNames: [] })).toBe(false);
  });
});
