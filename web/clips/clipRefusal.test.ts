import { describe, expect, it } from 'vitest';
import { ClipRefusedError, isPictureTooLarge, refusalOf } from './clipRefusal';
import { enTexts } from '../i18n/en';
import { esTexts } from '../i18n/es';

describe('clip refusals', () => {
  it.each([
    [new Error('not a clip: empty file'), 'empty'],
    ['not a clip: no video', 'noVideo'],
    [new Error('clips_import_copy: not a clip: picture too large'), 'tooLarge'],
    [new Error('not a clip: damaged data'), 'damaged'],
    [new ClipRefusedError('noVideo'), 'noVideo'],
    [new Error('No space left on device'), null],
    [undefined, null],
  ])('names the reason of %s', (error, reason) => {
    expect(refusalOf(error)).toBe(reason);
  });

  it.each([
    [1920, 1080, false],
    [8192, 4320, false],
    [8193, 100, true],
    [8192, 8192, true],
    [32000, 32000, true],
  ])('a picture of %i × %i is too large: %s', (width, height, large) => {
    expect(isPictureTooLarge(width, height)).toBe(large);
  });

  it('says each reason in both languages', () => {
    for (const key of ['empty', 'noVideo', 'tooLarge', 'damaged']) {
      expect(enTexts[`clips.refused.${key}` as keyof typeof enTexts]).toBeTruthy();
      expect(esTexts[`clips.refused.${key}` as keyof typeof esTexts]).toBeTruthy();
    }
  });
});
