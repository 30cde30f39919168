// The clip editor in the desktop window on an ffmpeg-made clip: playback moves the playhead by the audio clock
// and the preview with it, a censor box dragged on the preview stores a key at the playhead, and a segment at
// double speed plays the hidden video at double rate.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { filmStrip, showClipCard, useEditorApp } from './editorApp.mjs';
import { eventually } from './harness.mjs';

const name = 'bodycam-clip-20250102-040506.mp4';
const running = useEditorApp([{ name, seconds: 8 }]);
const sidecar = () => path.join(running.folder, `${name}.edit.json`);

/** The stored edit once `ready` holds for it. */
async function storedEditWhen(ready) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const edit = existsSync(sidecar()) ? JSON.parse(readFileSync(sidecar(), 'utf8')) : null;
    if (edit && ready(edit)) return edit;
    assert.ok(Date.now() < deadline, `the stored edit never matched: ${JSON.stringify(edit)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

test('the editor plays, previews, stores censor keys and plays a fast segment fast', async () => {
  const { page, errors, card } = await showClipCard(running, name, '0:08');
  await card.hover();
  await card.getByRole('button', { name: 'Edit' }).click();
  const editor = page.locator('[data-view="clip-editor"]');
  await editor.getByText('0:00.0 / 0:08.0').waitFor({ timeout: 60_000 });

  // The preview shows the clip's picture once the video has data.
  const picture = () =>
    page.evaluate(() => document.querySelector('canvas[data-role="preview"]').toDataURL());
  await page.waitForFunction(
    () => {
      const canvas = document.querySelector('canvas[data-role="preview"]');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      return pixels.some((value, index) => index % 4 !== 3 && value > 0);
    },
    null,
    { timeout: 60_000 },
  );
  const before = await picture();

  // The film strip's pictures are made first: their decoding would share the page with the playback measured.
  await eventually(async () => (await filmStrip(page)).covered, 'the film strip', { within: 60_000 });

  // Playback until the playhead shows half a second, timed by the page's clock.
  const played = await page.evaluate(async () => {
    const playhead = () => {
      const [minutes, seconds] = document
        .querySelector('[data-role="playhead"]')
        .textContent.split(' / ')[0]
        .split(':');
      return Number(minutes) * 60 + Number(seconds);
    };
    const button = (label) =>
      [...document.querySelectorAll('[data-view="clip-editor"] button')].find((b) => b.textContent === label);
    button('Play').click();
    const start = performance.now();
    while (playhead() < 0.5 && performance.now() - start < 60_000)
      await new Promise((resolve) => requestAnimationFrame(resolve));
    const elapsed = (performance.now() - start) / 1000;
    const at = playhead();
    button('Pause').click();
    return { elapsed, at };
  });
  // The sound, and with it the playhead, starts 0.08 s after play. On a loaded machine the sound device may start
  // or run late, and the playhead with it; it moves, and never runs ahead of the page's clock.
  assert.ok(played.at >= 0.5 && played.at <= played.elapsed - 0.08 + 0.15, JSON.stringify(played));
  await page.waitForFunction(
    (earlier) => document.querySelector('canvas[data-role="preview"]').toDataURL() !== earlier,
    before,
  );

  // A blur censor starts at the playhead; a second later its box is dragged there.
  await editor.getByRole('button', { name: 'Add censor' }).click();
  await page.getByRole('menuitem', { name: 'Blur' }).click();
  await page.keyboard.press('Shift+ArrowRight');
  const box = editor.locator('[data-role="censor-box"]');
  const bounds = await box.boundingBox();
  await page.mouse.move(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
  await page.mouse.down();
  await page.mouse.move(bounds.x + bounds.width / 2 - 30, bounds.y + bounds.height / 2 - 20, { steps: 5 });
  await page.mouse.up();
  const censored = await storedEditWhen((edit) => edit.censor?.[0]?.keys.length === 2);
  const [first, moved] = censored.censor[0].keys;
  assert.ok(Math.abs(moved.t - first.t - 1) < 0.001, JSON.stringify(censored.censor[0]));
  assert.ok(moved.x < first.x && moved.y < first.y, JSON.stringify(censored.censor[0]));

  // Split at the playhead, which selects the piece after it, and play that piece at twice the speed.
  await page.keyboard.press('Escape');
  await page.keyboard.press('s');
  await editor.getByText('Part 2').waitFor();
  await editor.getByRole('button', { name: '2×', exact: true }).click();
  await editor.getByRole('button', { name: 'Play' }).click();
  await page.waitForFunction(
    () => document.querySelector('[data-view="clip-editor"] video').playbackRate === 2,
  );
  // The piece is short and may end before a click could pause it: playing stops at the edit's end.
  await editor.getByRole('button', { name: 'Play', exact: true }).waitFor({ timeout: 60_000 });
  await storedEditWhen((edit) => edit.segments.length === 2 && edit.segments[1].speed === 2);

  await editor.getByRole('button', { name: 'Back' }).click();
  await card.waitFor();
  assert.deepEqual(errors, []);
});
