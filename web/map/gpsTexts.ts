// The texts of turn-by-turn guidance that every GPS view shows the same way: distances, times, time differences,
// the instruction of a manoeuvre and its glyph.
import type { Locale, TextParams } from '../i18n/I18nProvider';
import type { Maneuver, ManeuverType } from './maneuver';
import { controlOrdinal } from './maneuverBuilder';

type Translate = (key: string, params?: TextParams) => string;

/** A next manoeuvre closer than this shows "now" instead of its distance. */
export const NOW_WITHIN_M = 15;

export function formatDistance(m: number, locale: Locale): string {
  if (m >= 1000) {
    const digits = m >= 10_000 ? 0 : 1;
    const km = new Intl.NumberFormat(locale, {
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
    });
    return km.format(m / 1000) + ' km';
  }
  if (m >= 100) return Math.round(m / 50) * 50 + ' m';
  return Math.max(10, Math.round(m / 10) * 10) + ' m';
}

/** The distance to the next manoeuvre, "now" when it is at hand. */
export function nextDistanceText(m: number, locale: Locale, t: Translate): string {
  return m < NOW_WITHIN_M ? t('gps.now') : formatDistance(m, locale);
}

export function formatEta(s: number, t: Translate): string {
  if (s < 60) return t('gps.etaUnderMin');
  const minutes = Math.floor(s / 60);
  if (minutes < 60) return t('gps.etaMin', { min: minutes });
  return t('gps.etaHours', { h: Math.floor(minutes / 60), min: String(minutes % 60).padStart(2, '0') });
}

/** How much longer (+) or shorter (−) a route takes. */
export function formatDelta(s: number, t: Translate): string {
  const size = Math.round(Math.abs(s));
  const sign = s < 0 && size > 0 ? '−' : '+';
  return (
    sign + (size < 60 ? t('gps.deltaSec', { n: size }) : t('gps.etaMin', { min: Math.round(size / 60) }))
  );
}

function controlText(control: 'Light' | 'Stop', ordinal: number, t: Translate): string {
  if (ordinal === 1) return t(`gps.at${control}`);
  if (ordinal === 2 || ordinal === 3) return t(`gps.at${control}${ordinal}`);
  return t(`gps.at${control}N`, { n: ordinal });
}

type InstructionManeuver = Pick<Maneuver, 'type' | 'light' | 'stop' | 'road' | 'exit' | 'passes'>;

/** The instruction of a manoeuvre seen from `along` px on the route, which counts the lights and stops left. */
export function instructionText(maneuver: InstructionManeuver, along: number | null, t: Translate): string {
  if (maneuver.type === 'roundabout') return withRoad(t('gps.m.roundabout', { n: maneuver.exit || 1 }));
  const base = t('gps.m.' + maneuver.type);
  if (maneuver.type === 'arrive') return base;
  const control = maneuver.light ? 'Light' : maneuver.stop ? 'Stop' : null;
  const atControl = control ? ' ' + controlText(control, controlOrdinal(maneuver, along), t) : '';
  return withRoad(base + atControl);

  function withRoad(text: string) {
    return maneuver.road ? text + ' ' + t('gps.onto', { road: maneuver.road }) : text;
  }
}

/** A glyph in a 24 × 24 box; left types are the right glyph mirrored about the box's middle. */
export interface ManeuverGlyph {
  path: string;
  mirrored: boolean;
}

const glyphPaths = {
  arrive: 'M6 21V3h11l-2 4 2 4H8v10z',
  uturn: 'M16 21V9a4 4 0 0 0-8 0v4H5l4.5 5 4.5-5h-3V9a1.5 1.5 0 0 1 3 0v12z',
  straight: 'M12 3l6 7h-4.5v11h-3V10H6z',
  roundabout: 'M12 8a4 4 0 1 1-4 4h2.5a1.5 1.5 0 1 0 1.5-1.5zM13.2 8.2V3h-2.4v5.2zM10.8 21v-5.2h2.4V21z',
  slight: 'M16 3l3 8-3.6-1.4L11.5 15v6h-3v-6.8l4.9-6-3.1-1.6z',
  turn: 'M14 4l7 6-7 6v-4.5H9.5V21h-3V8.5H14z',
  sharp: 'M18 20l-8 1 2.2-3.2L6.5 9V3h3v5.2l5.2 7.9 2.8-2.1z',
} as const;

/** The glyph of a manoeuvre type, or of going straight on. */
export function maneuverGlyph(type: ManeuverType | 'straight'): ManeuverGlyph {
  const mirrored = type.endsWith('left');
  const side = type.replace(/-?(left|right)$/, '');
  switch (side) {
    case 'arrive':
    case 'uturn':
    case 'straight':
    case 'roundabout':
    case 'slight':
    case 'sharp':
      return { path: glyphPaths[side], mirrored };
    default:
      return { path: glyphPaths.turn, mirrored };
  }
}
