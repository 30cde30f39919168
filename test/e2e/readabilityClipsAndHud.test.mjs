// The desktop window's own screens can be read in every theme: the clip library over 16:9 clips and a 4:3 one
// (its grid, a clip selected, the player), the clip editor on a recording of three sound tracks (opened, with a
// censor, split, the export dialog), and the HUD's voice list, alert, street, responding and BOLO cards, then its
// mini map and GPS view, over the game picture the overlay's preview shows. Every visible text has the contrast a
// reader needs, inside its window, over nothing that hides it and, where it is cut short, with a tooltip; and
// each card of the library's grid keeps its 16:9 picture, so a 4:3 clip's card is as tall as its row.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clipFolder, clipViews, narrowClip, recording } from './clipLooks.mjs';
import { showClipCard, useEditorApp } from './editorApp.mjs';
import { desktopPlace, openSignedIn } from './harness.mjs';
import { emit, hudViews, mapViews, showHud, voiceList } from './hudLooks.mjs';
import { openTestHud } from './overlayDesk.mjs';
import { dismissToasts, readabilityFaults, settledFaults } from './readability.mjs';
import { themes } from './seededCommunity.mjs';

const within = { timeout: 60_000 };
const member = { id: 'u1', name: 'Ana' };
const running = useEditorApp(clipFolder);

// The HUD window, opened by the first test that looks at it.
let hud;

// The grid's cards, each with its own height and its picture's, and the height of the grid's row it stands in.
const cardHeights = (page) =>
  page.locator('#clip-grid li').evaluateAll((cards) =>
    cards.map((card) => {
      const picture = card.firstElementChild.getBoundingClientRect();
      return {
        name: card.getAttribute('aria-label'),
        card: Math.round(card.getBoundingClientRect().height),
        picture: Math.round(picture.height),
        sixteenNinths: Math.round((picture.width * 9) / 16),
      };
    }),
  );

test("a 4:3 clip's card keeps the 16:9 picture of the cards beside it", async () => {
  const { page } = await showClipCard(running, narrowClip, '0:04');
  for (const { name } of clipFolder) await page.getByRole('listitem', { name }).getByText('0:04').waitFor(within);
  const cards = await cardHeights(page);
  assert.deepEqual(
    cards.map(({ name, card, picture }) => ({ name, card, picture })),
    cards.map(({ name, sixteenNinths }) => ({ name, card: cards[0].card, picture: sixteenNinths })),
  );
  await page.keyboard.press('Escape');
});

// The names of a recording's sound tracks, each with whether it shows whole, in the editor in `locale`.
async function trackNames(locale, texts) {
  const { page } = await openSignedIn(running, desktopPlace(running), member, {
    'tolvo-bodycam-rec-folder': running.folder,
    'tolvo-locale': locale,
  });
  await page.getByRole('button', { name: texts.library }).click();
  const card = page.getByRole('listitem', { name: recording });
  await card.hover();
  await card.getByRole('button', { name: texts.edit }).click();
  const labels = page.locator('[data-role="track-label"] span[title]');
  await labels.first().waitFor(within);
  const names = await labels.evaluateAll((all) =>
    all.map((name) => ({ name: name.textContent, whole: name.scrollWidth <= name.clientWidth })),
  );
  await page.keyboard.press('Escape');
  await page.locator('[data-view="clip-editor"]').waitFor({ state: 'detached' });
  await page.keyboard.press('Escape');
  return names;
}

test("a recording's three sound tracks are told apart by their whole names, in both languages", async () => {
  for (const [locale, texts, names] of [
    ['en', { library: 'My clips', edit: 'Edit' }, ['Mix', 'Microphone', 'Computer sound']],
    ['es', { library: 'Mis clips', edit: 'Editar' }, ['Mezcla', 'Micrófono', 'Sonido del ordenador']],
  ]) {
    assert.deepEqual(
      await trackNames(locale, texts),
      names.map((name) => ({ name, whole: true })),
    );
  }
});

for (const theme of themes) {
  test(`the clip library, the clip editor and the HUD read well in ${theme}`, async () => {
    // The cards as they come: a thumbnail still being made on a busy machine is a look of its own.
    const { page } = await openSignedIn(running, desktopPlace(running), member, {
      'tolvo-bodycam-rec-folder': running.folder,
      theme,
    });
    const faults = [];
    for (const view of clipViews(running.folder)) {
      await view.open(page);
      for (const [state, show] of view.states) {
        await show(page);
        await dismissToasts(page);
        const screen = `${view.name} ${state}`.trim();
        const picture = { place: 'the desktop window', theme, locale: 'en', screen };
        faults.push(...(await settledFaults(page, picture)).map((fault) => `${screen}: ${fault}`));
      }
      await view.close(page);
    }

    if (!hud || hud.isClosed()) {
      await openTestHud(page);
      hud = await running.app.pageOf('overlay-hud');
    }
    await showHud(page, hud, hudViews);
    // One look each: the HUD is drawn once its views show, and its times tick on.
    faults.push(...(await readabilityFaults(hud, { place: 'the desktop window', theme, locale: 'en', screen: "the HUD" })).map((fault) => `the HUD: ${fault}`));
    // The voice list's badge while the member talks to the channel.
    await emit(page, 'overlay:voice', voiceList('ptt', 'Transmitting'));
    await hud.getByText('Transmitting').waitFor(within);
    faults.push(...(await readabilityFaults(hud, { place: 'the desktop window', theme, locale: 'en', screen: "the HUD transmitting" })).map((fault) => `the HUD transmitting: ${fault}`));
    await showHud(page, hud, mapViews);
    faults.push(...(await readabilityFaults(hud, { place: 'the desktop window', theme, locale: 'en', screen: "the HUD's map views" })).map((fault) => `the HUD's map views: ${fault}`));
    assert.deepEqual(faults, []);
  });
}
