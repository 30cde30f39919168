// The settings window in real browsers, with stand-in page bodies: the search shortcuts, a Spanish query typed
// without accents, Enter jumping to the setting and the engine drawing its flash (steady in performance
// mode), and Escape leaving the box before it closes the window. In the desktop window a real Ctrl+F typed in a
// field, which the shell once kept from the page, reaches the window's handler.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { buildSettingsGallery } from './settingsGallery/build.mjs';
import { eventually, placesOf, runOnDisplay, useBothPlaces, windowNamed } from './harness.mjs';

let gallery;
before(async () => {
  gallery = await buildSettingsGallery();
});

const running = useBothPlaces();

async function openGallery(page, { locale = 'en', performanceMode = false } = {}) {
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(
    ([locale, performanceMode]) => {
      localStorage.clear();
      localStorage.setItem('tolvo-locale', locale);
      localStorage.setItem('tolvo-performance-mode', String(performanceMode));
    },
    [locale, performanceMode],
  );
  await page.evaluate(gallery);
  await page.locator('#settings-gallery [role="combobox"]').waitFor();
}

const searchFocused = (page) =>
  page.evaluate(() => document.activeElement?.getAttribute('role') === 'combobox');

// Starts watching for the next flashed row: once the window marks it, its outline, background and animation are
// sampled as the engine draws them, then again two frames later. `flashSeen()` answers both samples.
const watchFlash = (page) =>
  page.evaluate(() => {
    window.flashSeen = new Promise((done) => {
      const observer = new MutationObserver(async () => {
        const row = document.querySelector('[data-setting-flash]');
        if (!row) return;
        observer.disconnect();
        const sample = () => {
          const style = getComputedStyle(row);
          return {
            outline: style.outlineStyle,
            background: style.backgroundColor,
            animation: style.animationName,
          };
        };
        const first = sample();
        await new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame)));
        done({ id: row.dataset.settingId, first, second: sample() });
      });
      observer.observe(document.body, {
        subtree: true,
        attributes: true,
        attributeFilter: ['data-setting-flash'],
      });
    });
  });
const flashSeen = (page) => page.evaluate(() => window.flashSeen);

for (const place of placesOf(running)) {
  test('searching and jumping in the settings window work in ' + place.name, async () => {
    const { page, errors, base } = await place.open();
    await page.goto(base);
    await openGallery(page, { locale: 'es' });
    const box = page.locator('#settings-gallery [role="combobox"]');

    await box.evaluate((element) => element.blur());
    await page.keyboard.press('Control+f');
    assert.equal(await searchFocused(page), true, 'Ctrl+F focuses the search');
    await box.blur();
    await page.keyboard.press('/');
    assert.equal(await searchFocused(page), true, '"/" focuses the search');
    assert.equal(await box.inputValue(), '', 'the "/" is not typed');

    await box.fill('microfono');
    const options = page.locator('#settings-gallery [role="option"]');
    await options.first().waitFor();
    assert.match(await options.first().innerText(), /Prueba de micrófono/);
    assert.ok((await options.count()) >= 3, 'every microphone setting is listed');

    await watchFlash(page);
    await page.keyboard.press('Enter');
    const flash = await flashSeen(page);
    assert.equal(await page.locator('[data-page="voice"]').count(), 1);
    assert.equal(flash.id, 'voice.micTest');
    assert.equal(flash.first.outline, 'solid');
    assert.equal(flash.first.animation, 'setting-flash');
    assert.notEqual(flash.first.background, 'rgba(0, 0, 0, 0)', 'the background is lit');

    await box.focus();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#settings-gallery').getAttribute('data-closed'), null);
    assert.equal(await searchFocused(page), false, 'the first Escape leaves the box');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#settings-gallery').getAttribute('data-closed'), 'true');
    assert.deepEqual(errors, []);
  });

  test('a jump in performance mode holds a steady background in ' + place.name, async () => {
    const { page, errors, base } = await place.open();
    await page.goto(base);
    await openGallery(page, { locale: 'es', performanceMode: true });
    await page.locator('#settings-gallery [role="combobox"]').fill('microfono');
    await page.locator('#settings-gallery [role="option"]').first().waitFor();
    await watchFlash(page);
    await page.keyboard.press('Enter');
    const flash = await flashSeen(page);
    assert.equal(flash.id, 'voice.micTest');
    assert.equal(flash.first.outline, 'solid');
    assert.equal(flash.first.animation, 'none');
    assert.notEqual(flash.first.background, 'rgba(0, 0, 0, 0)');
    assert.equal(flash.second.background, flash.first.background);
    assert.deepEqual(errors, []);
  });
}

test("a real Ctrl+F typed in a page's field reaches the settings window in the desktop window", async () => {
  const page = await running.app.pageOf('main');
  await page.goto('app://localhost/');
  await openGallery(page);
  await page.locator('[data-page="home"] input').focus();
  const display = running.display.display;
  runOnDisplay(display, 'xdotool', 'windowfocus', '--sync', await windowNamed(display, '^Corvane$'));
  runOnDisplay(display, 'xdotool', 'key', '--clearmodifiers', 'ctrl+f');
  await eventually(() => searchFocused(page), 'the search box focused by the real key');
});
