// The editor's timeline in the desktop window on an ffmpeg-made minute-long clip: the film strip fills the
// visible part of the video row, decodes only what the view needs, and never decodes a moment twice, also
// after zooming in and back out.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { filmStrip, showClipCard, useEditorApp } from './editorApp.mjs';
import { eventually } from './harness.mjs';

const name = 'bodycam-clip-20250102-040506.mp4';
const running = useEditorApp([{ name, seconds: 60 }]);

test('the film strip covers the view and decodes each moment once', async () => {
  const { page, errors, card } = await showClipCard(running, name, '1:00');
  // From here on every picture the page makes is counted: the library's thumbnail is made already.
  await page.evaluate(() => {
    window.__tileUrls = [];
    const create = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      if (blob.type === 'image/jpeg') window.__tileUrls.push(url);
      return url;
    };
  });
  await card.hover();
  await card.getByRole('button', { name: 'Edit' }).click();
  const editor = page.locator('[data-view="clip-editor"]');
  await editor.getByText('0:00.0 / 1:00.0').waitFor({ timeout: 60_000 });

  // At fit the whole minute is visible: every tile shows the picture of its own moment.
  const fitted = await eventually(
    async () => {
      const now = await filmStrip(page);
      return now.covered && now.made.length === now.shown.length && now;
    },
    'the film strip to cover the fitted view',
    { within: 60_000 },
  );
  const tileSeconds = (48 * (320 / 240)) / fitted.scale;
  assert.ok(fitted.made.length <= Math.ceil(60 / tileSeconds) + 1, JSON.stringify(fitted.made.length));
  assert.deepEqual([...fitted.made].sort(), [...fitted.shown].sort());

  // Zoomed in at the pointer, the part in view fills with pictures of the moments near it only.
  const lanes = await editor.locator('[data-role="timeline-lanes"]').boundingBox();
  await page.mouse.move(lanes.x + lanes.width / 3, lanes.y + 40);
  await page.keyboard.down('Control');
  for (let n = 0; n < 8; n++) await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  const zoomed = await eventually(
    async () => {
      const now = await filmStrip(page);
      return now.scale > fitted.scale * 5 && now.covered && now;
    },
    'the film strip to cover the zoomed view',
    { within: 60_000 },
  );
  // The view, a screen on either side, and a picture every half second of it.
  const nearKeys = Math.ceil((3 * zoomed.width) / zoomed.scale / 0.5) + 2;
  assert.ok(zoomed.made.length - fitted.made.length <= nearKeys, JSON.stringify({ zoomed, nearKeys }));

  // Back at fit, the same pictures show: none of those moments was decoded again.
  await editor.getByRole('button', { name: 'Fit the whole edit' }).click();
  const refitted = await eventually(async () => {
    const now = await filmStrip(page);
    return now.scale === fitted.scale && now.covered && now;
  }, 'the fitted view again');
  assert.deepEqual([...refitted.shown].sort(), [...fitted.shown].sort());
  assert.equal(new Set(refitted.made).size, refitted.made.length);

  await editor.getByRole('button', { name: 'Back' }).click();
  await card.waitFor();
  assert.deepEqual(errors, []);
});
