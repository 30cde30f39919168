// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fpsChoices, heightChoices, hourlyGigabytes, widthFor } from './bodycamQuality';

describe('the bodycam quality choices', () => {
  it.each([
    [1500, 'en', '0.68'],
    [150, 'en', '0.07'],
    [3000, 'en', '1.35'],
    [1500, 'es', '0,68'],
  ])('estimates %i kbps as %s GB an hour in %s', (kbps, locale, text) => {
    expect(hourlyGigabytes(kbps, locale)).toBe(text);
  });

  it('gives the usual heights their 16:9 widths, rounded to even pixels', () => {
    expect([360, 480, 540, 720].map(widthFor)).toEqual([640, 854, 960, 1280]);
  });

  it('offers a stored height or rate that is not usual in its sorted place', () => {
    expect(heightChoices(1080).map((choice) => choice.label)).toEqual([
      '360p (640×360)',
      '480p (854×480)',
      '540p (960×540)',
      '720p (1280×720)',
      '1080p (1920×1080)',
    ]);
    expect(heightChoices(720)).toHaveLength(4);
    expect(fpsChoices(12).map((choice) => choice.value)).toEqual([5, 10, 12, 15, 20, 24, 30]);
    expect(fpsChoices(30).at(-1)?.label).toBe('30 fps');
  });
});
