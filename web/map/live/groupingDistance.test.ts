import { afterEach, describe, expect, it } from 'vitest';
import { groupingDistance, parseGrouping, setGroupingDistance } from './groupingDistance';

afterEach(() => localStorage.clear());

describe('the grouping distance', () => {
  it.each([
    [null, null],
    ['', null],
    ['abc', null],
    ['96', 96],
    ['500', 160],
    ['-3', 0],
    ['27.6', 28],
  ])('reads a stored %s as %s', (stored, expected) => {
    expect(parseGrouping(stored)).toBe(expected);
  });

  it('stores a choice clamped and follows another window, ignoring a value that is no number', () => {
    setGroupingDistance(200);
    expect(groupingDistance()).toBe(160);
    expect(localStorage.getItem('tolvo-map-group-px')).toBe('160');
    const storage = (key: string, newValue: string | null) =>
      window.dispatchEvent(new StorageEvent('storage', { key, newValue, storageArea: localStorage }));
    storage('tolvo-map-group-px', '28');
    expect(groupingDistance()).toBe(28);
    storage('tolvo-map-group-px', 'plenty');
    storage('tolvo-map-group-px', null);
    storage('another-key', '96');
    expect(groupingDistance()).toBe(28);
  });
});
