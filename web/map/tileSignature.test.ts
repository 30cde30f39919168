import { describe, expect, it } from 'vitest';
import { isTileImage } from './tileSignature';

const bytes = (...values: (number | string)[]) =>
  new Uint8Array(values.flatMap((value) => (typeof value === 'string' ? [...value].map((c) => c.charCodeAt(0)) : [value])));

describe('isTileImage', () => {
  it.each([
    ['a PNG', bytes(0x89, 'PNG', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0), true],
    ['a JPEG', bytes(0xff, 0xd8, 0xff, 0xe0), true],
    ['a WebP', bytes('RIFF', 1, 2, 3, 4, 'WEBPVP8 '), true],
    ['a web page', bytes('<!doctype html>'), false],
    ['a RIFF file that is no WebP', bytes('RIFF', 1, 2, 3, 4, 'WAVEfmt '), false],
    ['a PNG cut after four bytes', bytes(0x89, 'PNG'), false],
    ['nothing', bytes(), false],
  ])('%s → %s', (_, data, expected) => {
    expect(isTileImage(data)).toBe(expected);
  });
});
