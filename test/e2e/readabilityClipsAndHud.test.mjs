// The desktop window's own screens can be read in every theme: the clip library over 16:9 clips and a 4:3 one,
// the clip editor, and the HUD's voice list, alert, street, responding and BOLO cards, then its mini map and GPS
// view, over the game picture the overlay's preview shows. Every visible text has the contrast a reader needs,
// inside its window and over nothing that hides it; and each card of the library's grid keeps its 16:9 picture,
// so a 4:3 clip's card is as tall as its row.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { showClipCard, useEditorApp } from './editorApp.mjs';
import { desktopPlace, openSignedIn } from './harness.mjs';
import { emit, hudViews, mapViews, showHud, voiceList } from './hudLooks.mjs';
import { openTestHud } from './overlayDesk.mjs';
import { dismissToasts, readabilityFaults, settledFaults } from './readability.mjs';
import { themes } from './seededCommunity.mjs';

const wide = ['bodycam-clip-20250102-040506.mp4', 'bodycam-20250102-030405.mp4'];
const narrow = 'bodycam-clip-20250103-050607.mp4';
const within = { timeout: 60_000 };
const member = { id: 'u1', name: 'Ana' };
const running = useEditorApp([
  ...wide.map((name) => ({ name, seconds: 4, size: '640x360' })),
  { name: narrow, seconds: 4, size: '320x240' },
]);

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
  const { page } = await showClipCard(running, narrow, '0:04');
  for (const name of wide) await page.getByRole('listitem', { name }).getByText('0:04').waitFor(within);
  const cards = await cardHeights(page);
  assert.deepEqual(
    cards.map(({ name, card, picture }) => ({ name, card, picture })),
    cards.map(({ name, sixteenNinths }) => ({ name, card: cards[0].card, picture: sixteenNinths })),
  );
  await page.keyboard.press('Escape');
});

for (const theme of themes) {
  test(`the clip library, the clip editor and the HUD read well in ${theme}`, async () => {
    // The cards as they come: a thumbnail still being made on a busy machine is a look of its own.
    const { page } = await openSignedIn(running, desktopPlace(running), member, {
      'tolvo-bodycam-rec-folder': running.folder,
      theme,
    });
    await page.getByRole('button', { name: 'My clips' }).click();
    const card = page.getByRole('listitem', { name: narrow });
    await card.waitFor(within);
    const faults = [];
    const look = async (screen) => {
      await dismissToasts(page);
      faults.push(...(await settledFaults(page)).map((fault) => `${screen}: ${fault}`));
    };
    await look('the clip library');

    await card.hover();
    await card.getByRole('button', { name: 'Edit' }).click();
    const editor = page.locator('[data-view="clip-editor"]');
    await editor.getByText('0:00.0 / 0:04.0').waitFor(within);
    await look('the clip editor');
    await editor.getByRole('button', { name: 'Back' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');

    if (!hud || hud.isClosed()) {
      await openTestHud(page);
      hud = await running.app.pageOf('overlay-hud');
    }
    await showHud(page, hud, hudViews);
    // One look each: the HUD is drawn once its views show, and its times tick on.
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD: ${fault}`));
    // The voice list's badge while the member talks to the channel.
    await emit(page, 'overlay:voice', voiceList('ptt', 'Transmitting'));
    await hud.getByText('Transmitting').waitFor(within);
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD transmitting: ${fault}`));
    await showHud(page, hud, mapViews);
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD's map views: ${fault}`));
    assert.deepEqual(faults, []);
  });
}
