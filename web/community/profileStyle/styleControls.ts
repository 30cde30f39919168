// What the style controls hold and the patches they send: a change is a patch of the service's fields, each a
// value or null, and the controls show the patch laid over what they held.
import {
  effectTakesColours,
  NAME_COLOR_PAIRS,
  randomNameStyle,
  readColour,
  readNameStyle,
  type NameEffect,
  type NameFont,
  type NameStyle,
} from '../../channels/profile/nameStyle';
import { isRecord } from '../../foundation/api/request';

export interface StyleControls {
  primaryColor?: string;
  accentColor?: string;
  name: NameStyle;
}

export type StylePatch = {
  primaryColor?: string | null;
  accentColor?: string | null;
  nameFont?: NameFont | null;
  nameEffect?: NameEffect | null;
  nameColor1?: string | null;
  nameColor2?: string | null;
};

const DEFAULT_COLOUR = '#ffffff';
const [FIRST_PAIR] = NAME_COLOR_PAIRS;

export function readControls(style: unknown): StyleControls {
  const record = isRecord(style) ? style : {};
  return {
    primaryColor: readColour(record.primaryColor),
    accentColor: readColour(record.accentColor),
    name: readNameStyle(record.name) ?? {},
  };
}

const laid = <T>(patched: T | null | undefined, held: T | undefined): T | undefined =>
  patched === undefined ? held : (patched ?? undefined);

export function applyPatch(controls: StyleControls, patch: StylePatch): StyleControls {
  const name: NameStyle = {
    font: laid(patch.nameFont, controls.name.font),
    effect: laid(patch.nameEffect, controls.name.effect),
    color1: laid(patch.nameColor1, controls.name.color1),
    color2: laid(patch.nameColor2, controls.name.color2),
  };
  return {
    primaryColor: laid(patch.primaryColor, controls.primaryColor),
    accentColor: laid(patch.accentColor, controls.accentColor),
    name: readNameStyle(name) ?? {},
  };
}

/** A picked colour as it is stored, in lower case; null for anything that is not "#" and six hex digits. */
export const pickedColour = (value: string) => readColour(value)?.toLowerCase() ?? null;

/** The effect shown as chosen: "solid" when none is set. */
export const shownEffect = (name: NameStyle): NameEffect => name.effect ?? 'solid';

/**
 * Choosing an effect: "solid" is stored as none; another effect that takes colours comes with the first
 * preset pair while the name has no first colour, since without one it would not show.
 */
export function effectPatch(effect: NameEffect, name: NameStyle): StylePatch {
  if (effect === 'solid') return { nameEffect: null };
  if (effectTakesColours(effect) && name.color1 === undefined)
    return { nameEffect: effect, nameColor1: FIRST_PAIR[0], nameColor2: FIRST_PAIR[1] };
  return { nameEffect: effect };
}

/** The colours the effect tiles are drawn in. */
export function tileColours(name: NameStyle): [string, string] {
  return [name.color1 ?? FIRST_PAIR[0], name.color2 ?? name.color1 ?? FIRST_PAIR[1]];
}

/** The values the colour fields show. */
export function fieldColours(name: NameStyle): [string, string] {
  return [name.color1 ?? DEFAULT_COLOUR, name.color2 ?? name.color1 ?? DEFAULT_COLOUR];
}

/** A colour field sends both colours: the touched one, and the other as it is (the first as white when empty). */
export function nameColourPatch(which: 1 | 2, colour: string, name: NameStyle): StylePatch {
  return which === 1
    ? { nameColor1: colour, nameColor2: name.color2 ?? null }
    : { nameColor1: name.color1 ?? DEFAULT_COLOUR, nameColor2: colour };
}

/** A random font (the default among them), effect and preset pair, all four stored. */
export function surprisePatch(random: () => number = Math.random): StylePatch {
  const style = randomNameStyle(random);
  return {
    nameFont: style.font ?? null,
    nameEffect: style.effect === 'solid' ? null : (style.effect ?? null),
    nameColor1: style.color1 ?? null,
    nameColor2: style.color2 ?? null,
  };
}

export const RESET_NAME: StylePatch = {
  nameFont: null,
  nameEffect: null,
  nameColor1: null,
  nameColor2: null,
};

export const hasNameStyle = (name: NameStyle) => Object.values(name).some((value) => value !== undefined);
