import { describe, expect, it } from 'vitest';
import { menuStep } from './menuKeys';

describe('menu steps', () => {
  it.each([
    ['ArrowDown', -1, 0],
    ['ArrowDown', 0, 1],
    ['ArrowDown', 2, 0],
    ['ArrowUp', -1, 2],
    ['ArrowUp', 0, 2],
    ['ArrowUp', 2, 1],
    ['Home', 1, 0],
    ['End', 0, 2],
    ['a', 0, null],
  ])('%s from %i of three goes to %s', (key, at, to) => {
    expect(menuStep(key, at, 3)).toBe(to);
  });

  it('goes nowhere in an empty menu', () => {
    expect(menuStep('ArrowDown', -1, 0)).toBeNull();
  });
});
