// The clip editor in the desktop window on an ffmpeg-made clip: playback moves the playhead by the audio clock
// and the preview with it, a censor box dragged on the preview stores a key at the playhead, and a segment at
// double speed plays the hidden video at double rate.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startService } from '../service/service.mjs';
import {
  desktopPlace,
  openSignedIn,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
} from './harness.mjs';

const folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-editor-')));
const name = 'bodycam-clip-20250102-040506.mp4';
const sidecar = path.join(folder, `${name}.edit.json`);
let service;
let display;
let sound;
let app;

before(async () => {
  // Eight seconds of a moving test picture and a tone, in the recorder's codecs.
  execFileSync('ffmpeg', [
    '-v',
    'error',
    ...['-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=30:duration=8'],
    ...['-f', 'lavfi', '-i', 'sine=frequency=440:duration=8'],
    ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-y', path.join(folder, name)],
  ]);
  service = await startService();
  display = await startDisplay();
  // The audio context's clock runs on a sound device: a null sink gives it one.
  sound = await startSoundServer();
  app = await startCorvaneAgainst(service, display.display, { PULSE_SERVER: sound.server });
});

after(async () => {
  await app?.stop();
  sound?.stop();
  display?.stop();
  await service?.stop();
  rmSync(folder, { recursive: true, force: true });
});

/** The stored edit once `ready` holds for it. */
async function storedEditWhen(ready) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const edit = existsSync(sidecar) ? JSON.parse(readFileSync(sidecar, 'utf8')) : null;
    if (edit && ready(edit)) return edit;
    assert.ok(Date.now() < deadline, `the stored edit never matched: ${JSON.stringify(edit)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const member = { id: 'u1', name: 'Ana' };

test('the editor plays, previews, stores censor keys and plays a fast segment fast', async () => {
  const { page, errors } = await openSignedIn({ service }, desktopPlace({ app, service }), member, {
    'tolvo-bodycam-rec-folder': folder,
  });

  await page.getByRole('button', { name: 'My clips' }).click();
  const card = page.getByRole('listitem', { name });
  await card.getByText('0:08').waitFor({ timeout: 60_000 });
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
    { timeout: 30_000 },
  );
  const before = await picture();

  // Two seconds of playback by the page's clock, read from the playhead as shown.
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
    while (performance.now() - start < 2000) await new Promise((resolve) => requestAnimationFrame(resolve));
    const elapsed = (performance.now() - start) / 1000;
    const at = playhead();
    button('Pause').click();
    return { elapsed, at };
  });
  // The sound, and with it the playhead, starts 0.08 s after play.
  assert.ok(Math.abs(played.at - (played.elapsed - 0.08)) <= 0.15, JSON.stringify(played));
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
  await editor.getByRole('button', { name: 'Pause' }).click();
  await storedEditWhen((edit) => edit.segments.length === 2 && edit.segments[1].speed === 2);

  await editor.getByRole('button', { name: 'Back' }).click();
  await card.waitFor();
  assert.deepEqual(errors, []);
});
