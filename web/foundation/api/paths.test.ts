// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { apiPath, queryString, withQuery } from './paths';

describe('queryString', () => {
  it.each([
    ['a space becomes %20', 'two words', 'two%20words'],
    ['a plus sign is encoded', 'a+b', 'a%2Bb'],
    [
      'characters that would start a parameter or end the query are encoded',
      'x?y#z&n=1',
      'x%3Fy%23z%26n%3D1',
    ],
    ['a percent sign and a slash are encoded', '100%/2', '100%25%2F2'],
    ['the marks a URI component allows stay as they are', "-_.!~*'()", "-_.!~*'()"],
    ['letters beyond ASCII are encoded as UTF-8', 'año ✓', 'a%C3%B1o%20%E2%9C%93'],
    ['a number is written out', 42, '42'],
  ])('%s', (_name, value, encoded) => {
    expect(queryString({ q: value })).toBe(`q=${encoded}`);
  });

  it('keeps the order of the values and leaves out the undefined ones', () => {
    expect(queryString({ b: 1, gone: undefined, a: '', 'per page': 'x y' })).toBe('b=1&a=&per%20page=x%20y');
  });
});

describe('withQuery', () => {
  it.each([
    ['adds the query to an encoded path', { q: 'a b' }, '/gifs/a%2Fb?q=a%20b'],
    ['leaves the bare path when every value is undefined', { q: undefined }, '/gifs/a%2Fb'],
  ])('%s', (_name, values, expected) => {
    expect(withQuery(apiPath`/gifs/${'a/b'}`, values)).toBe(expected);
  });
});
