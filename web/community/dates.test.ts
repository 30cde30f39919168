// @vitest-environment node
// The community pages' dates: the two locales, the unit boundaries of an age,
// and texts that are no date.
import { describe, expect, it } from 'vitest';
import { dateTimeWithYear, longDate, relativeAge, shortDateTime } from './dates';

describe('shortDateTime', () => {
  it('writes day, short month and time in the page language', () => {
    const english = shortDateTime('2026-03-05T09:07:00', 'en');
    expect(english).toMatch(/05 Mar/);
    expect(english).toMatch(/09:07/);
    const spanish = shortDateTime('2026-03-05T09:07:00', 'es');
    expect(spanish).toMatch(/05 mar/);
    expect(spanish).toMatch(/9:07|09:07/);
  });

  it('gives back a text that is no date', () => {
    expect(shortDateTime('soon', 'en')).toBe('soon');
    expect(dateTimeWithYear('soon', 'en')).toBe('soon');
  });
});

describe('dateTimeWithYear', () => {
  it.each([
    ['en', /05 Mar 2026,? 09:07/],
    ['es', /05 mar 2026,? 0?9:07/],
  ])('writes the year between the month and the time in %s', (language, expected) => {
    expect(dateTimeWithYear('2026-03-05T09:07:00', language)).toMatch(expected);
  });
});

describe('longDate', () => {
  it.each([
    ['2026-03-05T09:07:00', 'en', '5 Mar 2026'],
    ['2026-03-05T09:07:00', 'es', '5 mar 2026'],
    ['someday', 'en', 'someday'],
  ])('%s in %s reads %s', (iso, language, expected) => expect(longDate(iso, language)).toBe(expected));
});

describe('relativeAge', () => {
  const now = Date.parse('2026-06-01T12:00:00Z');
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();

  it.each([
    [ago(0), 'en', 'this minute'],
    [new Date(now + 5 * 60_000).toISOString(), 'en', 'this minute'],
    [ago(59), 'en', '59m ago'],
    [ago(60), 'en', '1h ago'],
    [ago(47 * 60 + 29), 'en', '47h ago'],
    [ago(47 * 60 + 30), 'en', '2d ago'],
    [ago(59 * 1440), 'en', '59d ago'],
    [ago(60 * 1440), 'en', '2mo ago'],
    [ago(3 * 60), 'es', 'hace 3 h'],
  ])('%s in %s reads %s', (iso, language, expected) => {
    expect(relativeAge(iso, language, now).replace(/\u00a0/g, ' ')).toBe(expected);
  });

  it('is empty for a text that is no date', () => {
    expect(relativeAge('later', 'en', now)).toBe('');
  });
});
