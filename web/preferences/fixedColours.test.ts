// @vitest-environment node
// Every colour of the front end comes from the theme's palette (themes.css), but for the few that must not change
// with the theme. This walks the class strings of every component and finds the fixed colour classes left:
// a text colour, a neutral fill or a neutral line of Tailwind's own palette ("text-neutral-400", "bg-white",
// "border-black/10", and their "dark:" pairs), which reads in one theme and not in another.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const root = path.resolve(__dirname, '..');

// Where every colour is fixed, as it is drawn over a picture that is the same in every theme: what the overlay
// draws over the game (its windows take no theme), the controls over the map's picture (the live map, the road
// alerts, the editors' maps, the markers), over video (the bodycam, the clip player, editor and timeline), over
// an image or a screen being chosen (the image viewer, the banner cropper, the capture sources) and over the
// sign-in screen's animated background.
const overPictures = [
  /^overlay\//,
  /^map\/live\//,
  /^map\/(MapBaseLayer|AlertLayer|TiledMapLayer|RoadAlertPanel|RoadAlertOptionsEditor)\.tsx$/,
  /^map\/editor\/screen\/EditorCanvas\.tsx$/,
  /^map\/areasEditor\/AreaPreview\.tsx$/,
  /^dispatch\/CallMarker\.tsx$/,
  /^community\/feedback\/MapSpotPicker\.tsx$/,
  /^bodycam\/(BodycamHud|BodycamTile|CaptureSourcePicker)\.tsx$/,
  /^clips\/(ClipPlayer|ClipCard|EditorPreview|TimelineRuler|TimelineSpanRows|TimelineVideoRow)\.tsx$/,
  /^community\/uploads\/(ImageViewer|ImageAttachmentField)\.tsx$/,
  /^community\/profileStyle\/BannerCropper\.tsx$/,
  /^channels\/profile\/ProfileCardHeader\.tsx$/,
  /^channels\/gifs\/FavoriteStar\.tsx$/,
  /^foundation\/auth\/LoginScreen\.tsx$/,
];

const colourClass =
  /^((?:[\w-]+:|\w+-\[[^\]]+\]:)*)(text|bg|border(?:-[trblxy])?|divide|ring|placeholder)-(white|black|neutral|gray|zinc|slate|stone|red|orange|amber|yellow|lime|green|emerald|teal|cyan|sky|blue|indigo|violet|purple|fuchsia|pink|rose)(?:-(\d+))?(?:\/(\d+))?$/;
const neutral = /^(white|black|neutral|gray|zinc|slate|stone)$/;

/** The fixed colour classes of `source` that would take no part in the theme, one sentence each. */
function colourFaults(source: string): string[] {
  const faults: string[] = [];
  for (const { 0: literal, 1: body, index = 0 } of source.matchAll(/["'`]([^"'`\n]*)["'`]/g)) {
    const classes = body.split(/\s+/);
    const parsed = classes.flatMap((token) => {
      const m = colourClass.exec(token);
      return m
        ? [
            {
              token,
              variant: m[1],
              kind: m[2],
              hue: m[3],
              shade: Number(m[4] ?? 0),
              alpha: m[5] ? Number(m[5]) : 100,
            },
          ]
        : [];
    });
    const staysDark = classes.includes('dark-surface');
    // A round knob or dot, white or mid-grey, reads as itself on every surface.
    const knob = classes.includes('rounded-full') && !classes.some((token) => /^(p|px|py)-/.test(token));
    const midGrey = (c: { hue: string; shade: number }) =>
      c.hue !== 'white' && c.hue !== 'black' && c.shade >= 400 && c.shade <= 500;
    // A fill of its own, solid enough that the text on it is chosen for it: a colour from 400 on, or a dark grey.
    const ownFill = parsed.some(
      (c) =>
        c.kind === 'bg' &&
        !c.variant &&
        c.alpha >= 60 &&
        (c.hue === 'black' || (neutral.test(c.hue) ? c.shade >= 500 : c.hue !== 'white' && c.shade >= 400)),
    );
    // A fill given elsewhere on the same element: by its style, or by another of its class strings.
    const restOfElement = source.slice(index + literal.length, source.indexOf('>', index + literal.length));
    const styledFill = /background|\bbg-(black|(?!white)[a-z]+-[4-9]00)\b(?!\/)/.test(restOfElement);
    const hasText = classes.some((token) => /^text-(?!xs|sm|base|lg|\d?xl|\[\d)/.test(token));
    for (const c of parsed) {
      const isNeutral = neutral.test(c.hue);
      if (c.kind === 'text') {
        if (!ownFill && !staysDark && !styledFill) faults.push(`"${c.token}" is a fixed text colour`);
      } else if (c.kind === 'bg' && isNeutral) {
        const scrim = c.hue === 'black' && c.alpha >= 20 && c.alpha < 90;
        const darkFill = c.hue === 'black' || (c.hue !== 'white' && c.shade >= 600);
        if (darkFill && c.alpha >= 90 && !c.variant) {
          // A surface that stays dark carries "dark-surface", so that the palette inside it is the dark one.
          const surface = c.hue === 'black' || c.shade >= 800;
          if (surface ? !staysDark : !hasText && !staysDark)
            faults.push(`"${c.token}" is a dark fill whose text takes the theme's colour`);
        } else if (!scrim && !staysDark && !darkFill && !midGrey(c) && !(knob && c.hue === 'white')) {
          faults.push(`"${c.token}" is a fixed neutral fill`);
        }
      } else if (c.kind !== 'bg' && isNeutral && !staysDark && !ownFill && !midGrey(c)) {
        faults.push(`"${c.token}" is a fixed neutral line`);
      }
    }
  }
  return faults;
}

function sourceFiles(folder: string): string[] {
  return readdirSync(path.join(root, folder), { withFileTypes: true }).flatMap((entry) => {
    const name = path.posix.join(folder, entry.name);
    if (entry.isDirectory())
      return ['node_modules', 'dist', 'public'].includes(entry.name) ? [] : sourceFiles(name);
    return /\.tsx?$/.test(entry.name) &&
      !/\.(test|bench)\.tsx?$/.test(entry.name) &&
      !entry.name.endsWith('.d.ts')
      ? [name]
      : [];
  });
}

describe('the fixed colours of the components', () => {
  it('are only where a colour must not change with the theme', () => {
    const files = sourceFiles('').filter((file) => !overPictures.some((place) => place.test(file)));
    expect(files.length).toBeGreaterThan(300);
    const faults = files.flatMap((file) =>
      colourFaults(readFileSync(path.join(root, file), 'utf8')).map((fault) => `${file}: ${fault}`),
    );
    expect(faults).toEqual([]);
  });

  it.each([
    ['a grey text', 'class="text-xs text-neutral-400"', ['"text-neutral-400" is a fixed text colour']],
    [
      'a pair for the dark themes',
      "'text-sky-700 dark:text-sky-300'",
      ['"text-sky-700" is a fixed text colour', '"dark:text-sky-300" is a fixed text colour'],
    ],
    ['a white pop-up', 'class="rounded bg-white shadow"', ['"bg-white" is a fixed neutral fill']],
    ['a line in black', "'border-b border-black/10'", ['"border-black/10" is a fixed neutral line']],
    [
      'a dark pop-up that leaves its text to the theme',
      'class="rounded bg-gray-900 py-1 text-sm"',
      ['"bg-gray-900" is a dark fill whose text takes the theme\'s colour'],
    ],
    ['the palette', 'class="border-fg/10 bg-raised text-fg-muted hover:bg-fg/5"', []],
    ['white text on a button of its own colour', 'class="bg-sky-600 text-white hover:bg-sky-700"', []],
    ['a tinted badge in the palette', "'bg-amber-500/15 text-warn'", []],
    [
      'white text on a fill its style gives',
      '<button class="rounded px-4 text-white" style={{ background: look().colour }}>',
      [],
    ],
    ['a white knob of a switch', 'class="inline-block size-4 rounded-full bg-white shadow"', []],
    ['a grey dot', 'class="size-2 rounded-full bg-neutral-400"', []],
    ['a scrim behind a dialog', 'class="fixed inset-0 bg-black/60"', []],
    ['a view that stays dark', 'class="dark-surface bg-neutral-950 text-fg"', []],
    [
      'a dark card that leaves its palette light',
      'class="rounded-xl bg-neutral-900 text-neutral-100"',
      ['"bg-neutral-900" is a dark fill whose text takes the theme\'s colour'],
    ],
    ['white text on a view that stays dark', 'class="dark-surface bg-black text-white/70"', []],
  ])('finds %s', (_, source, faults) => {
    expect(colourFaults(source)).toEqual(faults);
  });
});
