// The clip library and the clip editor as a member finds them, for the readability suite and the screen gallery:
// a recording folder of ffmpeg-made clips (16:9 and 4:3 clips, and a recording of three sound tracks with marked
// moments), and the views to look at, each with how it opens, its states (named) and how it closes.
import { rmSync } from 'node:fs';
import path from 'node:path';

export const wideClip = 'bodycam-clip-20250102-040506.mp4';
export const narrowClip = 'bodycam-clip-20250103-050607.mp4';
export const recording = 'bodycam-20250102-030405.mp4';

/** The folder's clips, as `makeClipFolder` takes them. */
export const clipFolder = [
  { name: wideClip, seconds: 4, size: '640x360' },
  {
    name: recording,
    seconds: 4,
    size: '640x360',
    audioTracks: 3,
    meta: { v: 1, kind: 'recording', audioTracks: ['mix', 'mic', 'desktop'], markers: [{ t: 1 }, { t: 2.5 }] },
  },
  { name: narrowClip, seconds: 4, size: '320x240' },
];

const within = { timeout: 60_000 };
const library = (page) => page.getByRole('dialog', { name: 'Clip library' });
const card = (page, name) => library(page).getByRole('listitem', { name });
const editor = (page) => page.locator('[data-view="clip-editor"]');

async function openCard(page, name, button) {
  await card(page, name).hover();
  await card(page, name).getByRole('button', { name: button }).click();
}

/** The views over a recording folder in `folder`; each opening of the editor starts from the clip unedited. */
export const clipViews = (folder) => [
  {
    name: 'the clip library',
    open: async (page) => {
      await page.getByRole('button', { name: 'My clips' }).click();
      await page.waitForFunction(
        (count) => document.querySelectorAll('#clip-grid li').length === count,
        clipFolder.length,
        within,
      );
    },
    states: [
      ['', async () => {}],
      [
        'a clip selected',
        async (page) => {
          await card(page, wideClip).hover();
          await card(page, wideClip).getByRole('checkbox', { name: 'Select' }).click();
          await library(page).getByText('Selected: 1').waitFor(within);
        },
      ],
      [
        'the player',
        async (page) => {
          await library(page).getByRole('button', { name: 'Clear selection' }).click();
          await openCard(page, recording, 'Watch');
          await page.waitForFunction(() => document.querySelector('video')?.currentTime > 0.3, null, within);
          await library(page).getByRole('button', { name: 'Pause' }).click();
        },
      ],
    ],
    close: async (page) => {
      await library(page).getByRole('button', { name: 'Back' }).click();
      await page.keyboard.press('Escape');
      await library(page).waitFor({ state: 'detached' });
    },
  },
  {
    name: 'the clip editor',
    open: async (page) => {
      rmSync(path.join(folder, `${recording}.edit.json`), { force: true });
      await page.getByRole('button', { name: 'My clips' }).click();
      await openCard(page, recording, 'Edit');
      await editor(page).getByText('0:00.0 / 0:04.0').waitFor(within);
    },
    states: [
      ['', async () => {}],
      [
        'a censor',
        async (page) => {
          await editor(page).getByRole('button', { name: 'Add censor' }).click();
          await page.getByRole('menuitem', { name: 'Blur' }).click();
          await editor(page).locator('[data-role="censor-box"]').waitFor(within);
        },
      ],
      [
        'a split',
        async (page) => {
          await page.keyboard.press('Escape');
          await page.keyboard.press('Shift+ArrowRight');
          await page.keyboard.press('s');
          await editor(page).getByText('Part 2').waitFor(within);
        },
      ],
      [
        'export',
        async (page) => {
          await editor(page).getByRole('button', { name: 'Export', exact: true }).click();
          await page.getByRole('dialog', { name: 'Export the clip' }).waitFor(within);
        },
      ],
    ],
    close: async (page) => {
      await page.getByRole('dialog', { name: 'Export the clip' }).getByRole('button', { name: 'Cancel' }).click();
      await editor(page).getByRole('button', { name: 'Back' }).click();
      await editor(page).waitFor({ state: 'detached' });
      await page.keyboard.press('Escape');
      await library(page).waitFor({ state: 'detached' });
    },
  },
];
