import { describe, expect, it } from 'vitest';
import { playedColourSpace } from './playedColourSpace';

const bt709 = { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false } as const;
const bt601 = { primaries: 'smpte170m', transfer: 'smpte170m', matrix: 'smpte170m', fullRange: false } as const;

describe('playedColourSpace', () => {
  it.each([
    ['a declared matrix stays, whatever the size', bt601, 1080, bt601],
    ['a declared BT.709 stays on a small picture', bt709, 360, bt709],
    ['an untagged HD picture is shown as BT.709', {}, 720, bt709],
    ['an untagged picture below 720 lines is shown as BT.601', {}, 719, bt601],
    ['a declared full range is kept on a guess', { fullRange: true }, 360, { ...bt601, fullRange: true }],
  ] as [string, VideoColorSpaceInit, number, VideoColorSpaceInit][])('%s', (_name, declared, height, played) => {
    expect(playedColourSpace(declared, height)).toEqual(played);
  });
});
