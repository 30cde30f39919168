// The call age setting holds page-wide state, so every test loads a fresh copy of the module.
import { afterEach, describe, expect, it, vi } from 'vitest';

const freshHelpers = async () => {
  vi.resetModules();
  return import('./callExpiry');
};

afterEach(() => localStorage.clear());

describe('call age setting', () => {
  it.each<[string | null, number]>([
    [null, 180],
    ['abc', 180],
    ['', 180],
    ['Infinity', 180],
    ['40', 900],
    ['0', 60],
    ['-5', 60],
    ['7.6', 480],
    [' 5 ', 300],
  ])('reads the stored %o as %i seconds', async (stored, seconds) => {
    if (stored !== null) localStorage.setItem('tolvo-call-max-age-min', stored);
    const { callMaxAgeS } = await freshHelpers();
    expect(callMaxAgeS()).toBe(seconds);
  });

  it('reads the stored text once, and stores and publishes a choice clamped', async () => {
    localStorage.setItem('tolvo-call-max-age-min', '4');
    const { callMaxAgeS, setCallMaxAgeMin } = await freshHelpers();
    // The module's own copy of Solid, so that the memo follows its signal.
    const { createMemo, createRoot } = await import('solid-js');
    const [seconds, dispose] = createRoot((dispose) => [createMemo(callMaxAgeS), dispose] as const);
    expect(seconds()).toBe(240);
    localStorage.setItem('tolvo-call-max-age-min', '9');
    expect(seconds()).toBe(240);
    setCallMaxAgeMin(20);
    expect(seconds()).toBe(900);
    expect(localStorage.getItem('tolvo-call-max-age-min')).toBe('15');
    setCallMaxAgeMin(Number.NaN);
    expect(seconds()).toBe(900);
    setCallMaxAgeMin(2.4);
    expect(seconds()).toBe(120);
    expect(localStorage.getItem('tolvo-call-max-age-min')).toBe('2');
    dispose();
  });
});
