// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { availableCommands, COMMANDS } from './commandTable';
import { parse, type CommandSources } from './parseCommand';
import { suggestions } from './suggestions';

const members = [
  { id: 'john', name: 'John' },
  { id: 'johnsmith', name: 'John Smith' },
  { id: 'ana', name: 'Ana' },
  { id: 'bea', name: 'Bea Cruz' },
];
const sources: CommandSources = {
  users: (source) => (source === 'banned' ? [{ id: 'x1', name: 'Xavi' }] : members),
  channels: () => [
    { id: 'c1', name: 'Patrol' },
    { id: 'c2', name: 'Patrol Two' },
  ],
  texts: () => ['Available', 'On patrol', 'At the station'],
};
const all = COMMANDS;
const read = (text: string) => parse(text, all, sources)!;

describe('parse', () => {
  it.each([
    // A member whose name has a blank wins over the one named by its first word.
    ['/timeout John Smith 10m', { user: 'johnsmith', duration: 600_000 }, null],
    ['/timeout @John 10m calm down', { user: 'john', duration: 600_000, reason: 'calm down' }, null],
    ['/TIMEOUT ana 1W', { user: 'ana', duration: 7 * 86_400_000 }, null],
    // For ban, digits alone are no duration, while a word is the reason of a ban without one.
    ['/ban Ana 30', { user: 'ana' }, { key: 'cmd.err.duration', params: { value: '30' } }],
    ['/ban Ana spamming the chat', { user: 'ana', reason: 'spamming the chat' }, null],
    ['/ban Ana 2d spam', { user: 'ana', duration: 2 * 86_400_000, reason: 'spam' }, null],
    ['/timeout Ana 5s', { user: 'ana' }, { key: 'cmd.err.durationRange' }],
    ['/ban Ana 30s', { user: 'ana' }, { key: 'cmd.err.durationRange' }],
    ['/timeout Ana 29d', { user: 'ana' }, { key: 'cmd.err.durationRange' }],
    ['/timeout Ana 1234567s', { user: 'ana' }, { key: 'cmd.err.duration', params: { value: '1234567s' } }],
    ['/timeout Ana 10y', { user: 'ana' }, { key: 'cmd.err.duration', params: { value: '10y' } }],
    ['/purge 101', {}, { key: 'cmd.err.number', params: { min: 1, max: 100 } }],
    ['/purge abc', {}, { key: 'cmd.err.number', params: { min: 1, max: 100 } }],
    ['/purge 20 @Bea Cruz', { count: 20, user: 'bea' }, null],
    ['/purge 20 nobody', { count: 20 }, { key: 'cmd.err.extra', params: { text: 'nobody' } }],
    ['/poke Ana extra words', { user: 'ana' }, { key: 'cmd.err.extra', params: { text: 'extra words' } }],
    ['/timeout Zed 10m', {}, { key: 'cmd.err.user', params: { name: 'Zed' } }],
    ['/timeout ', {}, { key: 'cmd.err.missing', params: { option: 'user' } }],
    ['/timeout Ana', { user: 'ana' }, { key: 'cmd.err.missing', params: { option: 'duration' } }],
    ['/move Ana #Patrol Two', { user: 'ana', channel: 'c2' }, null],
    ['/move Ana #Jail', { user: 'ana' }, { key: 'cmd.err.channel', params: { name: 'Jail' } }],
    ['/unban Xavi', { user: 'x1' }, null],
    ['/qrr OFF', { state: 'off' }, null],
    ['/qrr maybe', {}, { key: 'cmd.err.choice', params: { options: 'off' } }],
    ['/nope 1', {}, { key: 'cmd.err.unknown', params: { name: 'nope' } }],
  ])('%s', (text, values, error) => {
    const parsed = read(text);
    expect(parsed.error).toEqual(error);
    const found = Object.fromEntries(
      Object.entries(parsed.values).map(([name, value]) => [
        name,
        'id' in value ? value.id : 'ms' in value ? value.ms : value.value,
      ]),
    );
    expect(found).toEqual(values);
  });

  it('keeps partial options as hints: an error is found but the option stays active', () => {
    // "Jo" begins two names: the member is still being typed.
    const typingName = read('/timeout Jo');
    expect([typingName.active, typingName.partial, typingName.partialStart]).toEqual([0, 'Jo', 9]);
    const typingDuration = read('/timeout Ana 1');
    expect([typingDuration.active, typingDuration.partial]).toEqual([1, '1']);
    const afterBlank = read('/timeout Ana ');
    expect([afterBlank.active, afterBlank.partial]).toEqual([1, '']);
    expect(read('/qrr o').error).toBeNull();
  });

  it('answers the command token alone as a name query, and nothing without the slash', () => {
    expect(parse('hello', all, sources)).toBeNull();
    expect(read('/tim')).toMatchObject({ nameQuery: 'tim', command: null });
    expect(read('/ban')).toMatchObject({ nameQuery: 'ban', command: { name: 'ban' }, error: null });
  });

  it('offers only the commands whose gate passes', () => {
    const names = (can: string[], hasMoveTarget = false, canSetChannelStatus = false) =>
      availableCommands({ can: (flag) => can.includes(flag), hasMoveTarget, canSetChannelStatus }).map(
        (command) => command.name,
      );
    expect(names([])).toEqual(['me', 'msg', 'poke', 'duty']);
    expect(names(['Ban Members'], true, true)).toEqual([
      'ban',
      'unban',
      'move',
      'me',
      'msg',
      'poke',
      'duty',
      'status',
    ]);
    expect(
      parse(
        '/ban Ana',
        availableCommands({ can: () => false, hasMoveTarget: false, canSetChannelStatus: false }),
        sources,
      )!.error,
    ).toEqual({
      key: 'cmd.err.unknown',
      params: { name: 'ban' },
    });
  });
});

describe('suggestions', () => {
  const list = (text: string) =>
    suggestions(read(text), all, sources, (name) => 'about ' + name).map((entry) => [
      entry.label,
      entry.insert,
    ]);

  it.each([
    // Commands ranked exact, then prefix, then substring, ties in table order.
    [
      '/ban',
      [
        ['/ban', '/ban '],
        ['/unban', '/unban '],
      ],
    ],
    [
      '/u',
      ['untimeout', 'unban', 'timeout', 'purge', 'duty', 'status'].map((name) => [
        '/' + name,
        '/' + name + ' ',
      ]),
    ],
    // Names ranked the same way, inserted with the mark and a blank.
    [
      '/poke john',
      [
        ['John', '@John '],
        ['John Smith', '@John Smith '],
      ],
    ],
    ['/poke @smi', [['John Smith', '@John Smith ']]],
    ['/move Ana #tw', [['Patrol Two', '#Patrol Two ']]],
    // Duration presets that begin the token and differ from it.
    [
      '/timeout Ana 1',
      [
        ['10m', '10m '],
        ['1h', '1h '],
        ['1d', '1d '],
        ['1w', '1w '],
      ],
    ],
    ['/timeout Ana 10m', []],
    ['/duty pat', [['On patrol', 'On patrol']]],
    ['/qrr ', [['off', 'off ']]],
  ])('%s', (text, expected) => {
    expect(list(text)).toEqual(expected);
  });

  it('shows at most eight names and describes the commands', () => {
    const many = Array.from({ length: 12 }, (_, index) => ({ id: 'm' + index, name: 'Member ' + index }));
    const crowd = { ...sources, users: () => many };
    expect(suggestions(parse('/poke ', all, crowd)!, all, crowd, () => '')).toHaveLength(8);
    expect(suggestions(read('/kic'), all, sources, (name) => 'about ' + name)[0].sub).toBe('about kick');
  });
});
