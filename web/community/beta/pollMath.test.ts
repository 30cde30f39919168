// @vitest-environment node
// The polls' arithmetic: shares of the voters, selections compared as sets, the unread count, and the
// options the form may publish.
import { describe, expect, it } from 'vitest';
import type { BetaPoll } from './betaRecords';
import { isPollPublishable, pollClosesAt, pollPercent, sameSelection, unreadPollCount } from './pollMath';

describe('pollPercent', () => {
  it.each([
    [1, 3, 33],
    [2, 3, 67],
    [0, 3, 0],
    [4, 0, 0],
    [3, 3, 100],
  ])('%i of %i voters is %i %%', (votes, voters, percent) => {
    expect(pollPercent(votes, voters)).toBe(percent);
  });

  it('lets the shares of a poll with several answers pass 100', () => {
    const options = [3, 2, 2];
    expect(options.reduce((sum, votes) => sum + pollPercent(votes, 3), 0)).toBe(234);
  });
});

it.each([
  [['a', 'b'], ['b', 'a'], true],
  [['a'], ['a', 'b'], false],
  [['a', 'a'], ['a'], true],
  [[], [], true],
])('selection %j is the vote %j: %s', (selected, voted, same) => {
  expect(sameSelection(selected, voted)).toBe(same);
});

const poll = (closed: boolean, myVotes: string[]) => ({ closed, myVotes }) as BetaPoll;

it('counts the open polls without a vote of this member', () => {
  expect(unreadPollCount([poll(false, []), poll(false, ['o1']), poll(false, []), poll(true, [])])).toBe(2);
});

it.each([
  ['Next?', ['a', 'a'], false],
  ['Next?', ['a', ' a ', ''], false],
  ['Next?', ['a', 'a', 'b'], true],
  ['  ', ['a', 'b'], false],
])('question %j with options %j can be published: %s', (question, options, publishable) => {
  expect(isPollPublishable(question, options)).toBe(publishable);
});

it('closes a number of whole days after now, or never', () => {
  const now = Date.parse('2026-12-16T10:00:00.000Z');
  expect(pollClosesAt(3, now)).toBe('2026-12-19T10:00:00.000Z');
  expect(pollClosesAt(0, now)).toBeNull();
});
