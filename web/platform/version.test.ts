// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { APP_VERSION, compareVersions, isBetaBuild, isPrerelease, parseVersion } from './version';

describe('compareVersions', () => {
  it('orders pre-releases before their release, identifier by identifier', () => {
    const ordered = [
      '1.0.0-alpha',
      '1.0.0-alpha.1',
      '1.0.0-alpha.beta',
      '1.0.0-beta.2',
      '1.0.0-beta.11',
      '1.0.0-rc.1',
      '1.0.0',
      '1.0.1',
      '1.2.0',
      '1.10.0',
      '2.0.0',
    ];
    for (let i = 0; i < ordered.length; i++) {
      for (let j = 0; j < ordered.length; j++) {
        expect(Math.sign(compareVersions(ordered[i], ordered[j])), `${ordered[i]} vs ${ordered[j]}`).toBe(
          Math.sign(i - j),
        );
      }
    }
  });

  it.each([
    ['v1.2', '1.2.0', 0],
    ['1.2.3+build.5', '1.2.3', 0],
    [' 0.57.0 ', '0.57.0', 0],
    ['1.2.3.1', '1.2.3', 1],
    ['1.x.0', '1.0.0', 0],
    ['0.58.0', '0.57.3', 1],
    ['1.0.0-rc.1+exp', '1.0.0-rc.1', 0],
  ])('%s against %s', (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
    expect(Math.sign(compareVersions(b, a))).toBe(-sign || 0);
  });

  it('answers the difference of the first differing core numbers', () => {
    expect(compareVersions('0.60.0', '0.57.9')).toBe(3);
  });
});

describe('parseVersion and isPrerelease', () => {
  it.each([
    ['v0.58.0-beta.1+abc', { core: [0, 58, 0], pre: 'beta.1' }],
    ['1.0.0-rc-2', { core: [1, 0, 0], pre: 'rc-2' }],
    ['0.57.0+exp-1', { core: [0, 57, 0], pre: '' }],
  ])('%s', (text, parsed) => {
    expect(parseVersion(text)).toEqual(parsed);
  });

  it.each([
    ['0.58.0-beta.1', true],
    ['0.57.0+exp-1', false],
    ['0.57.0', false],
    [' 1.0.0-rc.1 ', true],
  ])('%s is a pre-release: %s', (text, expected) => {
    expect(isPrerelease(text)).toBe(expected);
  });

  it('this build is the release 0.57.0', () => {
    expect(APP_VERSION).toBe('0.57.0');
    expect(isBetaBuild).toBe(false);
  });
});
