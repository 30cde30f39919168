// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatElapsed } from './formatElapsed';

describe('formatElapsed', () => {
  it.each([
    [-5, '0 s'],
    [0, '0 s'],
    [59.4, '59 s'],
    [59.6, '1 min'],
    [89, '1 min'],
    [3569, '59 min'],
    [3599, '1 h 0 min'],
    [3720, '1 h 2 min'],
  ])('%s s reads "%s"', (seconds, text) => {
    expect(formatElapsed(seconds)).toBe(text);
  });
});
