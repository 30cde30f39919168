// The desktop program over a folder of ffmpeg-made clips, as the clip editor's suites run it: with a sound
// server, whose device gives the editor's audio context its clock.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import {
  desktopPlace,
  openSignedIn,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
} from './harness.mjs';

/**
 * Writes `seconds` of a moving test picture (of `size`, width x height) and `audioTracks` tones (each its own
 * pitch) in the recorder's codecs, a key frame every second.
 */
export function makeTestClip(file, seconds, size = '320x240', audioTracks = 1) {
  const tones = Array.from({ length: audioTracks }, (_, i) => [
    '-f',
    'lavfi',
    '-i',
    `sine=frequency=${440 + 220 * i}:duration=${seconds}`,
  ]);
  execFileSync('ffmpeg', [
    '-v',
    'error',
    ...['-f', 'lavfi', '-i', `testsrc=size=${size}:rate=30:duration=${seconds}`],
    ...tones.flat(),
    ...Array.from({ length: audioTracks + 1 }, (_, i) => ['-map', String(i)]).flat(),
    ...['-c:v', 'libx264', '-g', '30', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-y', file],
  ]);
}

/** Writes the clips {name, seconds, size?, audioTracks?, meta?} into `folder`, each `meta` as its sidecar. */
export function makeClipFolder(folder, clips) {
  for (const clip of clips) {
    makeTestClip(path.join(folder, clip.name), clip.seconds, clip.size, clip.audioTracks);
    if (clip.meta) writeFileSync(path.join(folder, `${clip.name}.meta.json`), JSON.stringify(clip.meta));
  }
}

/**
 * Starts the program for the suite over a new folder holding the clips (as `makeClipFolder` takes them); the
 * answer's members (folder, service, app) are set once the suite's `before` has run.
 */
export function useEditorApp(clips) {
  const running = { folder: realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-editor-'))) };
  let display;
  let sound;
  before(async () => {
    makeClipFolder(running.folder, clips);
    running.service = await startSuiteService();
    display = await startDisplay();
    sound = await startSoundServer();
    running.app = await startCorvaneAgainst(running.service, display.display, { PULSE_SERVER: sound.server });
  });
  after(async () => {
    await running.app?.stop();
    sound?.stop();
    await display?.stop();
    await running.service?.stop();
    rmSync(running.folder, { recursive: true, force: true });
  });
  return running;
}

/**
 * Opens the program's page signed in, then the clip library; answers the page, its errors and the card of `name`
 * once it shows `length`.
 */
export async function showClipCard(running, name, length) {
  const { page, errors } = await openSignedIn(
    running,
    desktopPlace(running),
    { id: 'u1', name: 'Ana' },
    {
      'tolvo-bodycam-rec-folder': running.folder,
    },
  );
  await page.getByRole('button', { name: 'My clips' }).click();
  const card = page.getByRole('listitem', { name });
  await card.getByText(length).waitFor({ timeout: 60_000 });
  return { page, errors, card };
}

/**
 * The film strip as the page shows it: the pictures made since a suite began counting them (in
 * `window.__tileUrls`), the pictures shown, the timeline's scale, the visible width, and whether shown pictures
 * cover the visible part of the video row.
 */
export const filmStrip = (page) =>
  page.evaluate(() => {
    const lanes = document.querySelector('[data-role="timeline-lanes"]').getBoundingClientRect();
    const block = document.querySelector('[data-role="segment"]').getBoundingClientRect();
    const tiles = [...document.querySelectorAll('[data-role="tile"]')];
    const spans = tiles.map((tile) => tile.getBoundingClientRect());
    const from = Math.max(lanes.left, block.left);
    const to = Math.min(lanes.right, block.right);
    let covered = true;
    for (let x = from + 1; x < to - 1; x += 16)
      covered &&= spans.some((span) => span.left <= x && x < span.right);
    return {
      made: window.__tileUrls,
      shown: [...new Set(tiles.map((tile) => tile.src))],
      scale: Number(document.querySelector('[data-role="timeline"]').dataset.scale),
      width: lanes.width,
      covered,
    };
  });
