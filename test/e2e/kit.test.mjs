// The shared pieces of the front end in real browsers: toasts, the confirmation dialog, the dialog frame
// and the controls kit, in headless Chromium and in the desktop program's window. A gallery of them is
// built for the test and evaluated in the main page, whose style sheet already carries their classes.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { buildGallery } from './kitGallery/build.mjs';
import { decodePng, eventually, placesOf, useBothPlaces } from './harness.mjs';

let gallery;
before(async () => {
  gallery = await buildGallery();
});

async function openGallery(page) {
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  // Set before the gallery exists, as the settings window would: it closes on an Escape nobody used.
  await page.evaluate(() => {
    window.escapesSeen = [];
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') window.escapesSeen.push(event.defaultPrevented);
    });
  });
  await page.evaluate(gallery);
}

const answer = (page) => page.locator('[data-answer]').textContent();
// A colour read while a transition runs is whatever the transition has reached, so the element's
// transitions are let end first; one that another replaces is cancelled, and the new one is awaited in turn.
const style = (locator, property) =>
  locator.evaluate(async (element, property) => {
    const running = () => element.getAnimations().filter((animation) => animation instanceof CSSTransition);
    for (let transitions = running(); transitions.length; transitions = running()) {
      await Promise.allSettled(transitions.map((transition) => transition.finished));
    }
    return getComputedStyle(element)[property];
  }, property);
const transparent = 'rgba(0, 0, 0, 0)';

// The page's clock stands still while the toasts are checked, so a loaded machine cannot outlast their lifetime.
async function checkToasts(page) {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await page.getByRole('button', { name: 'Toast', exact: true }).click();
  await page.getByRole('button', { name: 'Key toast' }).click();
  const saved = page.getByRole('status').filter({ hasText: 'Saved' });
  const translated = page.getByRole('status').filter({ hasText: 'Guardar' });
  await saved.waitFor();
  await translated.waitFor();
  assert.equal(await style(saved, 'position'), 'static');
  assert.equal(await style(saved.locator('..'), 'position'), 'fixed');
  assert.notEqual(await style(saved, 'backgroundColor'), transparent);

  await saved.click();
  await saved.waitFor({ state: 'detached', timeout: 1000 });
  // The other one leaves by itself, 4.5 s after it came.
  await page.clock.runFor(4499);
  assert.equal(await translated.count(), 1);
  await page.clock.runFor(1);
  await translated.waitFor({ state: 'detached', timeout: 1000 });
}

async function checkConfirmation(page) {
  const dialog = page.getByRole('dialog', { name: 'Delete clip?' });
  await page.getByRole('button', { name: 'Ask', exact: true }).click();
  await dialog.waitFor();
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('role')), 'dialog');
  assert.equal(await answer(page), 'pending');
  assert.notEqual(await style(dialog, 'backgroundColor'), transparent);
  assert.equal(await style(dialog.locator('..'), 'position'), 'fixed');
  await page.getByRole('button', { name: 'Confirmar' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await answer(page), 'true');

  await page.getByRole('button', { name: 'Ask', exact: true }).click();
  await page.getByRole('button', { name: 'Cancelar' }).click();
  assert.equal(await answer(page), 'false');

  // One Escape closes the confirmation and the dialog beneath it, and is marked as used.
  await page.getByRole('button', { name: 'Open dialog' }).click();
  await page.getByRole('button', { name: 'Ask inside' }).click();
  assert.equal(await page.getByRole('dialog').count(), 2);
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').first().waitFor({ state: 'detached' });
  assert.equal(await answer(page), 'false');
  // With no dialog open the next Escape is nobody's.
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => window.escapesSeen), [true, false]);
}

async function checkControls(page) {
  const overlay = page.getByRole('switch', { name: 'Overlay' });
  const offColour = await style(overlay, 'backgroundColor');
  await overlay.click();
  assert.equal(await overlay.getAttribute('aria-checked'), 'true');
  assert.notEqual(await style(overlay, 'backgroundColor'), offColour);
  assert.ok(await page.getByRole('switch', { name: 'Locked' }).isDisabled());

  const hours = page.getByRole('button', { name: '12 h' });
  await hours.click();
  // The field opens focused with its text selected, so typing replaces it.
  await page.keyboard.type('7.3');
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: '7.5 h' }).waitFor();

  await page.getByRole('radio', { name: 'one' }).click();
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.getByRole('radio', { name: 'two' }).getAttribute('aria-checked'), 'true');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  const three = page.getByRole('radio', { name: 'three' });
  assert.equal(await three.getAttribute('aria-checked'), 'true');
  assert.ok(await three.evaluate((element) => element === document.activeElement));

  const mode = page.getByRole('radiogroup', { name: 'Mode' });
  await mode.getByRole('radio', { name: 'Auto' }).click();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  // The disabled option is skipped both ways round.
  assert.equal(await mode.getByRole('radio', { name: 'Auto' }).getAttribute('aria-checked'), 'true');

  assert.equal(await page.getByRole('slider').count(), 4);
  await page.getByRole('button', { name: '4 s', exact: true }).click();
  assert.equal(await page.getByRole('slider').count(), 3);

  assert.equal(await page.getByRole('button', { name: '#ff0000' }).getAttribute('aria-pressed'), 'true');
  assert.equal(await page.getByRole('meter', { name: 'Microphone' }).getAttribute('aria-valuenow'), '40');
  assert.equal(await page.getByRole('img', { name: 'María' }).textContent(), 'M');
  assert.equal(await page.getByRole('tab', { name: 'First' }).getAttribute('aria-selected'), 'true');
  await page.getByRole('textbox', { name: 'Callsign' }).fill('Alpha-1');
  assert.equal(await page.getByRole('textbox', { name: 'Callsign' }).inputValue(), 'Alpha-1');
  await page.getByRole('button', { name: 'Deny' }).click();
  assert.equal(await page.getByRole('button', { name: 'Deny' }).getAttribute('aria-pressed'), 'true');
}

// Where a switch's knob is drawn, in pixels from the switch's left edge: the middle of the white pixels on
// the picture's middle row (where the round track fills the width, so no page shows beside it), and its box
// as the page lays it out.
async function knobAt(page, toggle) {
  const box = await toggle.boundingBox();
  const { width, height, rgba } = decodePng(await page.screenshot({ clip: box }));
  const columns = [];
  const row = Math.floor(height / 2) * width * 4;
  for (let x = 0; x < width; x++) {
    const i = row + x * 4;
    if (rgba[i] > 235 && rgba[i + 1] > 235 && rgba[i + 2] > 235) columns.push(x);
  }
  const drawn = columns.reduce((sum, x) => sum + x, 0) / columns.length / (width / box.width);
  const laidOut = await toggle.evaluate(
    (element) => element.firstElementChild.getBoundingClientRect().left - element.getBoundingClientRect().left,
  );
  return { drawn, laidOut };
}

// The knob moves across the track when the switch turns on: more than half its width (the track is 36 px
// wide, the knob 16 px).
async function checkSwitchKnob(page) {
  const toggle = page.getByRole('switch', { name: 'Overlay' });
  const off = await knobAt(page, toggle);
  const offColour = await style(toggle, 'backgroundColor');
  await toggle.click();
  assert.equal(await toggle.getAttribute('aria-checked'), 'true');
  // The knob slides over a short transition.
  let on;
  await eventually(
    async () => {
      on = await knobAt(page, toggle);
      return on.drawn - off.drawn > 12 && on.laidOut - off.laidOut > 12;
    },
    'the knob to move right',
    { detail: () => `off at ${JSON.stringify(off)}, on at ${JSON.stringify(on)}` },
  );
  // Back off, once the knob and the track's colour are back where they were.
  await toggle.click();
  await eventually(async () => {
    const back = await knobAt(page, toggle);
    return back.drawn === off.drawn && (await style(toggle, 'backgroundColor')) === offColour;
  }, 'the knob to move back');
}

async function exercise(page, errors) {
  await openGallery(page);
  await checkSwitchKnob(page);
  await checkControls(page);
  await checkConfirmation(page);
  await checkToasts(page);
  assert.deepEqual(errors, []);
}

const running = useBothPlaces();

for (const place of placesOf(running)) {
  test('the shared pieces work in ' + place.name, async () => {
    const { page, errors, base } = await place.open();
    await page.clock.install();
    await page.goto(base);
    await exercise(page, errors);
  });
}
