// @vitest-environment node
import { createRoot, createSignal } from 'solid-js';
import { describe, expect, it } from 'vitest';
import { createStableCalls } from './stableCalls';

const robbery = {
  CallNumber: 7,
  Team: 'police',
  Description: 'ATM Robbery by Bea',
  Position: [1, 2],
  StartedAt: 10,
};

describe('createStableCalls', () => {
  it.each([
    ['an unchanged call', {}, true],
    ['a call whose other fields changed', { Extra: 'x' }, true],
    ['a call with new units on scene', { Players: ['Bea:b1'] }, false],
    ['a call that moved', { Position: [1, 3] }, false],
    ['a call for other teams', { EligibleTeams: ['sheriff'] }, false],
    ['a call with a new text', { Description: 'Pothole' }, false],
  ])('keeps the object of %s: %s', (_, change, kept) => {
    createRoot((dispose) => {
      const [feed, setFeed] = createSignal<unknown[]>([robbery, { CallNumber: 8, Team: 'dot' }]);
      const calls = createStableCalls(feed);
      const [first, second] = calls();
      setFeed([{ ...robbery, ...change }, { CallNumber: 8, Team: 'dot' }, 'not a call']);
      expect(calls()).toHaveLength(2);
      expect(calls()[0] === first).toBe(kept);
      expect(calls()[1]).toBe(second);
      dispose();
    });
  });
});
