// Profile name styles: a font, an effect and two colours, read from what the service stores, the presets and
// random styles offered to members who try them out, and the theme colour presets of the profile card.

export const NAME_FONTS = [
  'rounded',
  'script',
  'comic',
  'pixel',
  'gothic',
  'horror',
  'scifi',
  'marker',
  'serif',
  'retro',
  'block',
] as const;
export const NAME_EFFECTS = ['solid', 'gradient', 'neon', 'toon', 'pop', 'gummy', 'prism'] as const;

export type NameFont = (typeof NAME_FONTS)[number];
export type NameEffect = (typeof NAME_EFFECTS)[number];

/** Every field is a valid value or absent. */
export interface NameStyle {
  font?: NameFont;
  effect?: NameEffect;
  color1?: string;
  color2?: string;
}

/** The colour pairs random styles choose from. */
export const NAME_COLOR_PAIRS: readonly (readonly [string, string])[] = [
  ['#a5f3fc', '#c4b5fd'],
  ['#f472b6', '#fbcfe8'],
  ['#fb923c', '#fde68a'],
  ['#bef264', '#22c55e'],
  ['#60a5fa', '#a5b4fc'],
  ['#c084fc', '#f0abfc'],
  ['#ef4444', '#a855f7'],
  ['#facc15', '#f97316'],
  ['#ffffff', '#94a3b8'],
];

/** The theme colours offered for the profile card. */
export const THEME_COLOR_PRESETS = [
  '#5865f2',
  '#8b5cf6',
  '#ec4899',
  '#ef4444',
  '#f97316',
  '#eab308',
  '#22c55e',
  '#14b8a6',
  '#0ea5e9',
  '#64748b',
] as const;

/** Every effect but "solid" animates. */
export const effectMoves = (effect: NameEffect) => effect !== 'solid';

const TWO_COLOUR_EFFECTS: readonly NameEffect[] = ['gradient', 'neon', 'toon', 'pop', 'gummy'];

/** The effects whose colour fields offer a second colour ("toon" draws only the first). */
export const effectTakesTwoColours = (effect: NameEffect) => TWO_COLOUR_EFFECTS.includes(effect);

/** "prism" brings its own colours. */
export const effectTakesColours = (effect: NameEffect) => effect !== 'prism';

export const fontLabelKey = (font: NameFont | null) => 'settings.profileStyle.font.' + (font ?? 'default');
export const effectLabelKey = (effect: NameEffect) => 'settings.profileStyle.effect.' + effect;

const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

const oneOf = <T extends string>(values: readonly T[], value: unknown): T | undefined =>
  typeof value === 'string' && (values as readonly string[]).includes(value) ? (value as T) : undefined;
/** A colour that is "#" and six hex digits, else undefined: anything else counts as missing. */
export const readColour = (value: unknown) =>
  typeof value === 'string' && HEX_COLOUR.test(value) ? value : undefined;

/**
 * The valid part of a stored style; null when nothing in it is valid. Colours must be "#" and six hex digits,
 * so nothing else ever reaches a style property.
 */
export function readNameStyle(value: unknown): NameStyle | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  const style: NameStyle = {};
  const font = oneOf(NAME_FONTS, record.font);
  const effect = oneOf(NAME_EFFECTS, record.effect);
  const color1 = readColour(record.color1);
  const color2 = readColour(record.color2);
  if (font) style.font = font;
  if (effect) style.effect = effect;
  if (color1) style.color1 = color1;
  if (color2) style.color2 = color2;
  return Object.keys(style).length > 0 ? style : null;
}

/** A font (or none), an effect and one of the colour pairs, drawn from `random` (0 inclusive to 1 exclusive). */
export function randomNameStyle(random: () => number = Math.random): NameStyle {
  const pick = <T>(values: readonly T[]) => values[Math.floor(random() * values.length)];
  const font = pick([undefined, ...NAME_FONTS]);
  const effect = pick(NAME_EFFECTS);
  const [color1, color2] = pick(NAME_COLOR_PAIRS);
  return { ...(font ? { font } : {}), effect, color1, color2 };
}

/** What the renderer puts on the name: its classes, its custom properties, and whether it splits the name. */
export interface NameLook {
  classes: string[];
  properties: Record<string, string>;
  /** The effect's animations work per character: the name is split into graphemes. */
  split: boolean;
}

export type NameAnimate = 'always' | 'hover' | 'off';

/**
 * The classes and custom properties of a style. The font applies always; the effect only when colours are
 * allowed and either a first colour is set or the effect is "prism", which brings its own colours.
 */
export function nameLook(style: NameStyle, colors: boolean, animate: NameAnimate): NameLook {
  const classes = ['name-fx'];
  if (style.font) classes.push('name-font-' + style.font);
  const effect = style.effect ?? 'solid';
  if (!colors || (style.color1 === undefined && effect !== 'prism'))
    return { classes, properties: {}, split: false };
  classes.push('name-fx-' + effect);
  if (animate !== 'always') classes.push('name-anim-' + animate);
  const first = style.color1 ?? '#ffffff';
  return { classes, properties: { '--n1': first, '--n2': style.color2 ?? first }, split: true };
}

export interface NamePiece {
  text: string;
  /** The index among the name's non-blank graphemes; null for a blank. */
  index: number | null;
}

const segmenter =
  typeof Intl !== 'undefined' && 'Segmenter' in Intl
    ? new Intl.Segmenter(undefined, { granularity: 'grapheme' })
    : null;

/** The name's graphemes, the blanks unnumbered; without `Intl.Segmenter`, by code points. */
export function namePieces(name: string): NamePiece[] {
  const graphemes = segmenter ? [...segmenter.segment(name)].map((part) => part.segment) : [...name];
  let next = 0;
  return graphemes.map((text) => ({ text, index: text.trim() === '' ? null : next++ }));
}
