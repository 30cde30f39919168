// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatDuration } from './duration';
import { completions, mentionQuery, pickCompletion, type CompletionSources } from './mentionCompletion';
import { createSendLimiter } from './sendLimiter';

describe('durations', () => {
  it.each([
    [0.2, '1s'],
    [59, '59s'],
    [60, '1:00'],
    [245, '4:05'],
    [3600, '1 h 00 min'],
    [7620.5, '2 h 07 min'],
    [86_400, '1 d 0 h'],
    [3 * 86_400 + 4 * 3600 + 59, '3 d 4 h'],
  ])('%s s reads "%s"', (seconds, expected) => {
    expect(formatDuration(seconds)).toBe(expected);
  });
});

describe('the send limiter', () => {
  it('refuses a sixth send within five seconds until the oldest is five seconds old', () => {
    let clock = 1000;
    const limiter = createSendLimiter(() => clock);
    for (const at of [0, 500, 1000, 1500, 2000]) {
      clock = 1000 + at;
      expect(limiter.take()).toBe(true);
    }
    clock = 4000;
    expect(limiter.take()).toBe(false);
    expect(limiter.waitMs()).toBe(2000);
    clock = 5999;
    expect(limiter.take()).toBe(false);
    clock = 6000;
    expect(limiter.waitMs()).toBe(0);
    expect(limiter.take()).toBe(true);
    expect(limiter.take()).toBe(false);
  });
});

describe('mention completion', () => {
  it.each([
    ['@an', 3, { start: 0, query: 'an' }],
    ['hi @bob sm', 10, { start: 3, query: 'bob sm' }],
    ['mail a@b', 8, null],
    ['@' + 'x'.repeat(50), 51, null],
    ['@ab\ncd', 6, null],
    ['@ab cd', 3, { start: 0, query: 'ab' }],
  ])('"%s" with the caret at %s', (text, caret, expected) => {
    expect(mentionQuery(text, caret)).toEqual(expected);
  });

  const sources = (overrides: Partial<CompletionSources> = {}): CompletionSources => ({
    everyoneMentionable: true,
    mayMentionEveryone: true,
    roles: [
      { id: 'r1', name: 'Police', color: '#3b82f6', mentionable: true },
      { id: 'r2', name: 'Hidden Police', color: '#000000', mentionable: false },
    ],
    members: [
      {
        userId: 'u1',
        name: 'pol',
        avatar: '',
        profileName: 'Pol P',
        robloxUsername: 'PoliceFan',
        discordName: 'pol',
      },
      ...Array.from({ length: 10 }, (_, i) => ({ userId: 'm' + i, name: 'Polly ' + i, avatar: '' })),
    ],
    ...overrides,
  });

  it('offers everyone, mentionable roles and members, at most eight, with the other names below', () => {
    const found = completions('e', sources());
    expect(found.map((entry) => entry.name)).toEqual(['everyone', 'Police', 'Pol P']);
    expect(found[2].detail).toBe('Roblox: PoliceFan • Discord: pol');
    expect(completions('pol', sources())).toHaveLength(8);
  });

  it.each([
    ['the everyone role is not mentionable', { everyoneMentionable: false }],
    ['the member lacks "Mentionable"', { mayMentionEveryone: false }],
  ])('offers no everyone when %s', (_, overrides) => {
    expect(completions('every', sources(overrides)).map((entry) => entry.name)).toEqual([]);
  });

  it('replaces the query by the name and a blank', () => {
    expect(pickCompletion('hi @bo there', 6, 3, 'Bob Smith')).toEqual({
      text: 'hi @Bob Smith  there',
      caret: 14,
    });
  });
});
