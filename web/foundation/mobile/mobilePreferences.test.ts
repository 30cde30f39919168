import { createRoot } from 'solid-js';
import { afterEach, expect, it } from 'vitest';
import { createMobilePreferences, FAV_WHISPERS_KEY, readFavorites, readFlag } from './mobilePreferences';

afterEach(() => localStorage.clear());

it.each([
  ['true', false, true],
  ['false', true, false],
  [null, true, true],
  ['TRUE', false, false],
  ['1', true, true],
])('reads the flag %s (default %s) as %s', (stored, fallback, expected) => {
  expect(readFlag(stored, fallback)).toBe(expected);
});

it.each([
  [null, []],
  ['not json', []],
  ['{"a":1}', []],
  ['["reply", 3, null, "w1", {"id":"x"}]', ['reply', 'w1']],
])('reads the favourites %s as %j', (stored, expected) => {
  expect(readFavorites(stored)).toEqual(expected);
});

it('pins and unpins favourites and keeps them for the next start', () => {
  createRoot((dispose) => {
    const preferences = createMobilePreferences();
    preferences.toggleFavoriteWhisper('w1');
    preferences.toggleFavoriteWhisper('reply');
    preferences.toggleFavoriteWhisper('w1');
    expect(preferences.favoriteWhispers()).toEqual(['reply']);
    preferences.setCallAlerts(false);
    dispose();
  });
  expect(localStorage.getItem(FAV_WHISPERS_KEY)).toBe('["reply"]');
  createRoot((dispose) => {
    const again = createMobilePreferences();
    expect(again.favoriteWhispers()).toEqual(['reply']);
    expect(again.callAlerts()).toBe(false);
    expect(again.callAlertSound()).toBe(true);
    dispose();
  });
});
