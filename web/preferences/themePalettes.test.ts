// @vitest-environment node
// Each theme's palette, as themes.css gives it: every text colour reads at least 4.5:1 on the theme's surface, on
// its raised cards and pop-ups, and on a row hovered or selected (the text colour at 10 % over either).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const css = readFileSync(path.join(__dirname, 'themes.css'), 'utf8');

type Rgb = [number, number, number];

/** The custom properties each rule of the sheet sets, by its selector list. */
const rules = [...css.replace(/\/\*[\s\S]*?\*\//g, '').matchAll(/([^{}]+)\{([^{}]*)\}/g)].map(
  ([, selectors, body]) => ({
    selectors: selectors.split(',').map((selector) => selector.trim()),
    values: Object.fromEntries(
      [...body.matchAll(/--c-([\w-]+):\s*(\d+) (\d+) (\d+);/g)].map(([, name, r, g, b]) => [
        name,
        [+r, +g, +b] as Rgb,
      ]),
    ),
  }),
);

const darkThemes = ['dark', 'dark-classic', 'oled'];
/** The palette the root element of `theme` gets, the later rules over the earlier ones as in the sheet. */
function paletteOf(theme: string): Record<string, Rgb> {
  const applies = (selector: string) =>
    selector === ':root' ||
    selector === `html[data-theme='${theme}']` ||
    (selector === 'html.dark' && darkThemes.includes(theme));
  return Object.assign(
    {},
    ...rules.filter((rule) => rule.selectors.some(applies)).map((rule) => rule.values),
  );
}

const luminance = (colour: Rgb) => {
  const [r, g, b] = colour.map((value) => {
    const s = value / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a: Rgb, b: Rgb) => {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
};
const mix = (top: Rgb, under: Rgb, alpha: number) =>
  top.map((v, i) => v * alpha + under[i] * (1 - alpha)) as Rgb;

const texts = ['fg', 'fg-muted', 'fg-faint', 'link', 'warn', 'danger', 'notice', 'ok', 'accent', 'own-name'];
const voiceStates = ['speaking', 'mic-off', 'deafened', 'whisper', 'mention'];

describe.each(['light', 'light-classic', 'dark', 'dark-classic', 'oled'])('the %s palette', (theme) => {
  const palette = paletteOf(theme);

  it('names every colour the components use', () => {
    expect(Object.keys(palette).sort()).toEqual([...texts, ...voiceStates, 'surface', 'raised'].sort());
  });

  it.each([...texts, ...voiceStates])('reads %s at 4.5:1 or more on every surface', (name) => {
    const grounds = [palette.surface, palette.raised].flatMap((ground) => [
      ground,
      mix(palette.fg, ground, 0.1),
    ]);
    const lowest = Math.min(...grounds.map((ground) => contrast(palette[name], ground)));
    expect(lowest).toBeGreaterThanOrEqual(4.5);
  });
});

describe('the views that stay dark', () => {
  it('take the dark palette in every theme', () => {
    const darkSurface = rules.find(
      (rule) => rule.selectors.includes('.dark-surface') && rule.values.fg,
    )?.values;
    expect(darkSurface).toEqual(paletteOf('dark'));
  });
});
