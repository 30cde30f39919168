// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { translate, type Locale, type TextParams } from '../i18n/I18nProvider';
import {
  formatDelta,
  formatDistance,
  formatEta,
  instructionText,
  maneuverGlyph,
  nextDistanceText,
} from './gpsTexts';

const tIn = (locale: Locale) => (key: string, params?: TextParams) => translate(locale, key, params);

describe('formatDistance', () => {
  it.each([
    [4, 'en', '10 m'],
    [44, 'en', '40 m'],
    [99.4, 'es', '100 m'],
    [100, 'en', '100 m'],
    [124, 'en', '100 m'],
    [126, 'en', '150 m'],
    [999, 'en', '1000 m'],
    [1000, 'en', '1.0 km'],
    [1540, 'es', '1,5 km'],
    [9960, 'en', '10.0 km'],
    [12_400, 'en', '12 km'],
    [12_600, 'es', '13 km'],
  ] as const)('%s m in %s is %s', (m, locale, text) => {
    expect(formatDistance(m, locale)).toBe(text);
  });

  it('shows "now" for a manoeuvre closer than 15 m', () => {
    expect(nextDistanceText(14.9, 'en', tIn('en'))).toBe('Now');
    expect(nextDistanceText(14.9, 'es', tIn('es'))).toBe('Ahora');
    expect(nextDistanceText(15, 'en', tIn('en'))).toBe('20 m');
  });
});

describe('formatEta and formatDelta', () => {
  it.each([
    [59, 'en', 'under 1 min'],
    [59, 'es', 'menos de 1 min'],
    [119, 'en', '1 min'],
    [3599, 'en', '59 min'],
    [3600 + 5 * 60 + 30, 'en', '1 h 05 min'],
    [2 * 3600 + 45 * 60, 'es', '2 h 45 min'],
  ] as const)('an ETA of %s s in %s is %s', (s, locale, text) => {
    expect(formatEta(s, tIn(locale))).toBe(text);
  });

  it.each([
    [12.4, '+12 s'],
    [-12.6, '−13 s'],
    [-0.2, '+0 s'],
    [59.6, '+1 min'],
    [-150, '−3 min'],
  ])('a difference of %s s is %s', (s, text) => {
    expect(formatDelta(s, tIn('en'))).toBe(text);
  });
});

describe('instructionText', () => {
  it.each([
    [{ type: 'right' }, null, 'en', 'Turn right'],
    [{ type: 'left', road: 'Main St' }, null, 'en', 'Turn left onto Main St'],
    [{ type: 'left', road: 'Main St' }, null, 'es', 'Gira a la izquierda hacia Main St'],
    [{ type: 'roundabout', exit: 2, road: 'Ring' }, null, 'en', 'At the roundabout, take exit 2 onto Ring'],
    [{ type: 'roundabout' }, null, 'es', 'En la rotonda, toma la salida 1'],
    [{ type: 'arrive', road: 'Main St', light: true }, null, 'en', 'Arrive at your destination'],
    [{ type: 'right', light: true }, 0, 'en', 'Turn right at the traffic light'],
    [{ type: 'right', light: true, passes: [50] }, 0, 'en', 'Turn right at the second traffic light'],
    [{ type: 'right', light: true, passes: [50, 60] }, 0, 'es', 'Gira a la derecha en el tercer semáforo'],
    [{ type: 'right', light: true, passes: [5, 6, 7] }, 0, 'en', 'Turn right at traffic light no. 4'],
    [{ type: 'right', stop: true, passes: [50] }, 100, 'en', 'Turn right at the stop sign'],
    [
      { type: 'uturn', stop: true, passes: [50], road: 'Elm' },
      0,
      'es',
      'Cambia de sentido en el segundo stop hacia Elm',
    ],
    [{ type: 'left', stop: true, passes: [5, 6, 7, 8] }, 0, 'es', 'Gira a la izquierda en el 5.º stop'],
  ] as const)('%j from %s in %s is "%s"', (maneuver, along, locale, text) => {
    expect(
      instructionText(
        { ...maneuver, passes: 'passes' in maneuver ? [...maneuver.passes] : undefined },
        along,
        tIn(locale),
      ),
    ).toBe(text);
  });
});

describe('maneuverGlyph', () => {
  it('mirrors the left types of the right glyphs, and gives every kind its own glyph', () => {
    expect(maneuverGlyph('slight-left')).toEqual({ ...maneuverGlyph('slight-right'), mirrored: true });
    expect(maneuverGlyph('left')).toEqual({ ...maneuverGlyph('right'), mirrored: true });
    expect(maneuverGlyph('sharp-left')).toEqual({ ...maneuverGlyph('sharp-right'), mirrored: true });
    const kinds = [
      'arrive',
      'uturn',
      'straight',
      'roundabout',
      'slight-right',
      'right',
      'sharp-right',
    ] as const;
    const paths = kinds.map((kind) => maneuverGlyph(kind));
    expect(paths.every((glyph) => !glyph.mirrored)).toBe(true);
    expect(new Set(paths.map((glyph) => glyph.path)).size).toBe(kinds.length);
  });
});
