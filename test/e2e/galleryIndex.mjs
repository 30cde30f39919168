// The gallery's index page: one section a language, one row a screen, one picture a theme and place, so that a
// person sees every screen in every theme side by side; a theme a screen has no picture in is named as missing.
import { readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { locales, themes } from './seededCommunity.mjs';

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const separator = '__';

/** The file name of a picture: its place, theme, language and screen, each kept whole for the index. */
export const galleryFile = ({ place, theme, locale, screen }) =>
  [place, theme, locale, screen].map((part) => part.replace(/[^\p{L}\p{N}.-]+/gu, '-')).join(separator) + '.png';

/** The pictures of `folder` as { file, place, theme, locale, screen }. */
export function galleryShots(folder) {
  return readdirSync(folder)
    .filter((file) => file.endsWith('.png') && file.split(separator).length === 4)
    .map((file) => {
      const [place, theme, locale, screen] = file.slice(0, -4).split(separator);
      return { file, place, theme, locale, screen: screen.replace(/-/g, ' ') };
    });
}

/** Writes `index.html` into `folder` over its pictures; answers the screens left without a picture in a theme. */
export function writeGalleryIndex(folder, title = 'Corvane screens') {
  const shots = galleryShots(folder);
  const missing = [];
  const sections = locales
    .filter((locale) => shots.some((shot) => shot.locale === locale))
    .map((locale) => {
      const ofLocale = shots.filter((shot) => shot.locale === locale);
      const screens = [...new Set(ofLocale.map((shot) => shot.screen))].sort();
      const rows = screens.map((screen) => {
        const ofScreen = ofLocale.filter((shot) => shot.screen === screen);
        const cells = themes.flatMap((theme) => {
          const pictured = ofScreen.filter((shot) => shot.theme === theme);
          if (pictured.length === 0) {
            missing.push(`${locale} ${screen} in ${theme}`);
            return [`<figure class="missing"><figcaption>${escape(theme)}: missing</figcaption></figure>`];
          }
          return pictured.map(
            (shot) =>
              `<figure><a href="${escape(shot.file)}"><img src="${escape(shot.file)}" loading="lazy"></a>` +
              `<figcaption>${escape(shot.theme)} · ${escape(shot.place.replace(/-/g, ' '))}</figcaption></figure>`,
          );
        });
        return `<h3>${escape(screen)}</h3><div class="row">${cells.join('')}</div>`;
      });
      return `<h2>${locale === 'es' ? 'Español' : 'English'}: ${screens.length} screens</h2>\n${rows.join('\n')}`;
    });
  writeFileSync(
    path.join(folder, 'index.html'),
    `<!doctype html><meta charset="utf-8"><title>${escape(title)}</title>
<style>body{font:14px system-ui;margin:1rem;background:#888}.row{display:flex;flex-wrap:wrap;gap:.5rem}
figure{margin:0;width:320px}img{width:100%;display:block}figcaption{font-size:12px}.missing{background:#c33;color:#fff}</style>
<h1>${escape(title)}: ${shots.length} pictures</h1>
${sections.join('\n')}
`,
  );
  return missing;
}

// `node test/e2e/galleryIndex.mjs FOLDER` writes the index of the pictures the suites left in FOLDER.
if (process.argv[1] === new URL(import.meta.url).pathname) {
  const folder = path.resolve(process.argv[2]);
  const missing = writeGalleryIndex(folder);
  console.log(path.join(folder, 'index.html'));
  if (missing.length > 0) console.log(`no picture of ${missing.length}:\n  ${missing.join('\n  ')}`);
}
