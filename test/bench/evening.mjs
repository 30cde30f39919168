// One member's evening in the desktop program over the room server, step by step: bodycam shares, record-only
// captures, clip saves, channel switches, push-to-talk presses, the HUD shown over the game and hidden again, and
// opens of the clip editor, the map pop-out and the settings. After the first cycle of each step and after every
// tenth, what the program holds: the resident memory of its whole process tree (its proportional share, so the
// pages the web engine's processes share count once) and of the host alone, threads and open files, once the
// host's heap has handed back what it keeps for reuse, as the page's own timer has it do every 3 minutes. A line per
// step says how much it grew per 10 cycles after the first; the goal is at most 20 MiB, threads and open files
// flat. The steps run in the order below on one program, as an evening does.
// Run after a release build: node test/bench/evening.mjs [scale]   (scale 0.1 runs a tenth of each step's cycles)
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { shareOnce } from '../e2e/bodycamShareCycle.mjs';
import {
  call,
  eventually,
  openSettings,
  QUIET_MAP,
  recordingConfig,
  startPaintedWindow,
} from '../e2e/harness.mjs';
import { mib, treeFigures } from '../e2e/processTree.mjs';
import { startRoomsDesk } from '../e2e/roomsDesk.mjs';

const scale = Number(process.argv[2] ?? 1);
const GOAL_MIB_PER_10 = 20;
const cycles = (count) => Math.max(2, Math.round(count * scale));
setTimeout(() => {
  console.error('evening bench: no end after 90 minutes');
  process.exit(1);
}, 90 * 60_000).unref();

const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-evening-'));
const desk = await startRoomsDesk([
  ['patrol', 'Patrol'],
  ['traffic', 'Traffic'],
]);
const { running } = desk;
const painted = await startPaintedWindow(running.display.display, ['moving', 0, 0, 1280, 720]);
// The game the HUD shows over, by the name the overlay knows it by.
const game = spawn('xmessage', ['-title', 'Roblox', '-geometry', '1200x800+120+90', 'the game'], {
  env: { ...process.env, DISPLAY: running.display.display },
  stdio: 'ignore',
});

// The host's events that a step waits for, counted by name in the page.
async function countEvents(page, names) {
  await page.evaluate(async (names) => {
    window.eveningEvents = {};
    for (const name of names) {
      window.eveningEvents[name] = 0;
      await window.__NIMBRA_INTERNALS__.listen(name, () => (window.eveningEvents[name] += 1));
    }
  }, names);
  return (name) => page.evaluate((name) => window.eveningEvents[name], name);
}

// Whether a recording is being written in the folder, its first bytes there.
const writing = () =>
  readdirSync(folder).some((name) => name.endsWith('.part') && statSync(path.join(folder, name)).size > 0);
const captureArgs = (sourceId) => ({ sourceId, url: null, token: null, width: 1280, height: 720, fps: 30, maxBitrate: 0 });
const must = async (answer, what) => {
  const { error } = await answer;
  if (error) throw new Error(`${what}: ${error}`);
};

// Prints a step's figures: after its first cycle, at its end, and its growth per 10 cycles in between.
function report(step, count, first, last) {
  const perTen = (bytes) => mib((bytes / Math.max(1, count - 1)) * 10);
  const growth = perTen(last.tree.pss - first.tree.pss);
  console.log(
    JSON.stringify({
      step,
      cycles: count,
      tree_mib: [mib(first.tree.pss), mib(last.tree.pss)],
      host_rss_mib: [mib(first.host.rss), mib(last.host.rss)],
      tree_growth_mib_per_10: growth,
      host_growth_mib_per_10: perTen(last.host.rss - first.host.rss),
      threads: [first.tree.threads, last.tree.threads],
      open_files: [first.tree.files, last.tree.files],
      processes: [first.tree.processes, last.tree.processes],
      goal_met: growth <= GOAL_MIB_PER_10 && last.tree.threads <= first.tree.threads && last.tree.files <= first.tree.files,
    }),
  );
}

async function runStep(step, count, cycle, { prepare, finish } = {}) {
  await prepare?.();
  const progress = [];
  for (let i = 1; i <= count; i++) {
    await cycle(i);
    if (i === 1 || i % 10 === 0 || i === count) {
      // What the program holds, not what its heap keeps for reuse: the page's own timer hands that back too.
      await call(page, 'clean_memory');
      const figures = treeFigures(running.app.pid);
      progress.push({ cycle: i, tree_mib: mib(figures.tree.pss), threads: figures.tree.threads, files: figures.tree.files });
      if (i === 1) progress.first = figures;
      progress.last = figures;
    }
  }
  await finish?.();
  console.error(`${step}: ${JSON.stringify(progress)}`);
  report(step, count, progress.first, progress.last);
}

let page;
try {
  // The bodycam is a right of the member's roles; an administrator holds every right.
  running.service.control.setMe({ isAdmin: true });
  ({ page } = await desk.openDesktop(
    { id: 'u1', name: 'Ana' },
    {
      'tolvo-input-mode': 'ptt',
      'overlay-enabled': 'true',
      'tolvo-bodycam-rec-folder': folder,
      ...QUIET_MAP,
    },
  ));
  const counted = await countEvents(page, ['recording-file']);
  const source = `window:${painted.id}`;
  const main = await desk.windowNamed('^Corvane$');
  const gameWindow = await desk.windowNamed('^Roblox$');
  const shown = (name) => {
    try {
      return desk.x('xdotool', 'search', '--onlyvisible', '--name', name).length > 0;
    } catch {
      return false;
    }
  };

  await runStep('bodycam shares', cycles(20), () => shareOnce(page, running.rooms, 'u1'));

  await runStep('record-only starts', cycles(20), async () => {
    await must(call(page, 'start_bodycam', captureArgs(source)), 'start_bodycam');
    await must(call(page, 'start_recording', { config: recordingConfig(folder) }), 'start_recording');
    await eventually(writing, 'the recording written');
    const files = await counted('recording-file');
    await must(call(page, 'stop_recording'), 'stop_recording');
    await eventually(async () => (await counted('recording-file')) > files, 'the recording file');
    await must(call(page, 'stop_bodycam'), 'stop_bodycam');
  });

  await runStep(
    'clip saves',
    cycles(50),
    async () => {
      const files = await counted('recording-file');
      await must(call(page, 'save_clip', { seconds: 2 }), 'save_clip');
      await eventually(async () => (await counted('recording-file')) > files, 'the saved clip');
    },
    {
      prepare: async () => {
        await must(call(page, 'start_bodycam', captureArgs(source)), 'start_bodycam');
        await must(call(page, 'start_recording', { config: recordingConfig(folder, { mode: 'clips' }) }), 'clips mode');
        // The buffer holds whole 2-second segments: a clip needs the first of them.
        await eventually(async () => (await call(page, 'save_clip', { seconds: 2 })).error === undefined, 'a clip');
        await eventually(async () => (await counted('recording-file')) > 0, 'the first clip');
      },
      finish: async () => {
        await must(call(page, 'stop_recording'), 'stop_recording');
        await must(call(page, 'stop_bodycam'), 'stop_bodycam');
      },
    },
  );

  await runStep('channel switches', cycles(50), (i) => desk.join(page, 'u1', i % 2 ? 'patrol' : 'traffic'));

  // The member's microphone in the channel room, as the room server sees it: published, and muted or not.
  const microphone = () =>
    [...(running.rooms.rooms.get('channel-patrol')?.participants.get('u1')?.published.values() ?? [])].find(
      (track) => track.info.type === 0,
    );
  const allowMicrophone = page.locator('button:has-text("Allow microphone")');
  await runStep(
    'push-to-talk presses',
    cycles(500),
    async () => {
      desk.x('xdotool', 'keydown', 'v');
      await eventually(async () => {
        if (await allowMicrophone.isVisible().catch(() => false)) await allowMicrophone.click();
        return microphone() && !microphone().info.muted;
      }, 'talking');
      desk.x('xdotool', 'keyup', 'v');
      await eventually(() => microphone().info.muted, 'quiet');
    },
    {
      prepare: async () => {
        if (!running.rooms.rooms.get('channel-patrol')?.participants.has('u1')) await desk.join(page, 'u1', 'patrol');
        await desk.focusTheGame(page);
        desk.x('xdotool', 'windowactivate', '--sync', gameWindow);
      },
    },
  );

  await runStep('HUD shown and hidden', cycles(20), async () => {
    desk.x('xdotool', 'windowactivate', '--sync', gameWindow);
    await eventually(() => shown('^Corvane Overlay'), 'the HUD over the game');
    desk.x('xdotool', 'windowactivate', '--sync', main);
    await eventually(() => !shown('^Corvane Overlay'), 'the HUD hidden');
  });

  await runStep('clip editor opens', cycles(20), async () => {
    await page.getByRole('button', { name: 'My clips' }).click();
    const library = page.getByRole('dialog', { name: 'Clip library' });
    await library.getByRole('button', { name: 'Edit' }).first().click();
    const editor = page.locator('[data-view="clip-editor"]');
    await editor.getByRole('button', { name: 'Back' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await library.waitFor({ state: 'detached' });
  });

  await runStep('map pop-out opens', cycles(20), async () => {
    await page.locator('[data-popout-open="map"]').first().click();
    const map = await running.app.pageOf('popout-map');
    await map.locator('[data-view="popout-map"]').waitFor();
    await call(page, 'plugin:window|close', { label: 'popout-map' });
    await eventually(
      async () => !(await call(page, 'plugin:window|get_all_windows')).value?.includes('popout-map'),
      'the map pop-out closed',
    );
  });

  await runStep('settings opens', cycles(20), async () => {
    await openSettings(page, {});
    const backdrop = page.locator('[data-view="settings-backdrop"]');
    await backdrop.waitFor();
    await page.mouse.click(8, 60);
    await backdrop.waitFor({ state: 'detached' });
  });
} finally {
  game.kill('SIGTERM');
  painted.stop();
  await desk.stop();
  rmSync(folder, { recursive: true, force: true });
}
