import { afterEach, describe, expect, it } from 'vitest';
import {
  PENDING_SIGN_IN_KEY,
  addPendingSignIn,
  matchesPendingSignIn,
  readPendingSignIns,
  type PendingSignIn,
} from './pendingSignIns';

const MINUTE = 60_000;
const NOW = 1_800_000_000_000;

afterEach(() => localStorage.clear());

describe('reading the pending list', () => {
  const cases: [string, string | null, PendingSignIn[]][] = [
    ['nothing stored', null, []],
    ['a list', JSON.stringify([{ nonce: 'a', at: NOW - MINUTE }]), [{ nonce: 'a', at: NOW - MINUTE }]],
    ['one object instead of a list', JSON.stringify({ nonce: 'a', at: NOW }), [{ nonce: 'a', at: NOW }]],
    [
      'entries with a wrong nonce or time are dropped',
      JSON.stringify([
        { nonce: 1, at: NOW },
        { nonce: 'b', at: String(NOW) },
        null,
        'c',
        { nonce: 'd', at: NOW },
      ]),
      [{ nonce: 'd', at: NOW }],
    ],
    [
      'entries older than an hour are dropped',
      JSON.stringify([
        { nonce: 'old', at: NOW - 61 * MINUTE },
        { nonce: 'hour', at: NOW - 60 * MINUTE },
      ]),
      [{ nonce: 'hour', at: NOW - 60 * MINUTE }],
    ],
    ['text that is not JSON', '[{"nonce":', []],
    ['JSON that is not an entry', '42', []],
  ];
  it.each(cases)('%s', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(PENDING_SIGN_IN_KEY, stored);
    expect(readPendingSignIns(NOW)).toEqual(expected);
  });
});

describe('starting sign-ins', () => {
  it('keeps the five newest and forgets stale ones when a new one starts', () => {
    localStorage.setItem(
      PENDING_SIGN_IN_KEY,
      JSON.stringify({ nonce: 'ancient', at: NOW - 2 * 60 * MINUTE }),
    );
    for (let i = 1; i <= 6; i++) addPendingSignIn('n' + i, NOW + i);
    const stored = JSON.parse(localStorage.getItem(PENDING_SIGN_IN_KEY)!);
    expect(stored.map((entry: PendingSignIn) => entry.nonce)).toEqual(['n2', 'n3', 'n4', 'n5', 'n6']);
  });
});

describe('matching a returning link', () => {
  const pending = [
    { nonce: 'recent', at: NOW - 14 * MINUTE },
    { nonce: 'late', at: NOW - 15 * MINUTE },
  ];
  const onlyLate = [pending[1]];
  const cases: [string, PendingSignIn[], string | null, string | null, boolean][] = [
    ['its nonce is recent', pending, 'recent', 'tok', true],
    ['its nonce is 15 minutes old', pending, 'late', 'tok', false],
    ['its nonce is unknown', pending, 'other', 'tok', false],
    ['an error link without nonce while a recent sign-in waits', pending, null, null, true],
    ['an error link without nonce when only old ones wait', onlyLate, null, null, false],
    ['a token without nonce, even while a recent sign-in waits', pending, null, 'tok', false],
  ];
  it.each(cases)('%s', (_, entries, nonce, token, expected) => {
    expect(matchesPendingSignIn(entries, { nonce, token }, NOW)).toBe(expected);
  });
});
