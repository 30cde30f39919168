// The next day: the member quits the program one way or another, under Xvfb with openbox and a tray, and starts it
// again on the same profile. Whatever the quit did to the window on its way out (a page that leaves its rooms
// holds the close, and the window is hidden meanwhile), the second start shows the main window, mapped, on the
// screen, where the member left it and at the size they gave it. Nothing of the first program outlives it.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { shareOnce } from './bodycamShareCycle.mjs';
import { quitFromTray, trayIcon, TRAYER_ARGS } from './desktopTray.mjs';
import {
  appConfigFolder,
  desktopPlace,
  desktopTools,
  eventually as eventuallyWithin,
  openSignedIn,
  startCorvaneAgainst,
  startDisplay,
  startPaintedWindow,
  startSoundServer,
} from './harness.mjs';
import { processesWithEnv } from './processTree.mjs';
import { roomsAppEnv, startServiceWithRooms } from './roomService.mjs';

const running = {};
const { x, eventually, windowNamed, startHelper, startWindowManager, stopHelpers } = desktopTools(running);
// Where the member leaves the main window: neither the default size nor a place the system would choose.
const LEFT = { x: 170, y: 120, width: 1000, height: 640 };
const SCREEN = { width: 1600, height: 1000 };
let painted;

before(async () => {
  const served = await startServiceWithRooms();
  running.rooms = served.rooms;
  running.service = served.service;
  running.service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 0 })],
  );
  // The bodycam is a right of the member's roles; an administrator holds every right.
  running.service.control.setMe({ isAdmin: true });
  running.sound = await startSoundServer({ sinks: ['speakers'], toneSources: ['tone'] });
  running.display = await startDisplay();
  await startWindowManager();
  startHelper('trayer', ...TRAYER_ARGS);
  painted = await startPaintedWindow(running.display.display, ['moving', 900, 600, 640, 360]);
});

after(async () => {
  await running.app?.stop();
  painted?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.service?.stop();
  await running.rooms?.stop();
  running.sound?.stop();
});

// `prepare` gets the config home before the program starts.
const startCorvane = (prepare) =>
  startCorvaneAgainst(
    running.service,
    running.display.display,
    { PULSE_SERVER: running.sound.server, ...roomsAppEnv },
    prepare,
  );

// Where the window is on the screen and how large, from xdotool's shell form.
function geometry(id) {
  const fields = Object.fromEntries(
    x('xdotool', 'getwindowgeometry', '--shell', id)
      .split('\n')
      .map((line) => line.split('=')),
  );
  return { x: Number(fields.X), y: Number(fields.Y), width: Number(fields.WIDTH), height: Number(fields.HEIGHT) };
}

const mapState = (id) => /Map State: (\w+)/.exec(x('xwininfo', '-id', id))?.[1];
const sameGeometry = (a, b) => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

// Waits for the main window and answers its id once it shows, mapped, where the member left it.
async function shownWhereLeft() {
  const id = await windowNamed('^Corvane$');
  assert.equal(mapState(id), 'IsViewable');
  const shown = geometry(id);
  assert.deepEqual(shown, LEFT, 'where the start shows the window');
  assert.ok(shown.x >= 0 && shown.y >= 0, 'on the screen');
  assert.ok(shown.x + shown.width <= SCREEN.width && shown.y + shown.height <= SCREEN.height, 'on the screen');
  return id;
}

// Signs a new member in, English, with `storage`, and leaves the main window at LEFT.
async function signInAndPlace(storage = {}) {
  const member = { id: `u${Math.floor(Math.random() * 1e9)}`, name: 'Ana' };
  const { page } = await openSignedIn(running, desktopPlace(running), member, storage);
  const id = await windowNamed('^Corvane$');
  x('xdotool', 'windowsize', '--sync', id, LEFT.width, LEFT.height);
  x('xdotool', 'windowmove', '--sync', id, LEFT.x, LEFT.y);
  await eventually(() => sameGeometry(geometry(id), LEFT), `the main window at ${JSON.stringify(LEFT)}`);
  return { page, id, member };
}

// The title bar's own close button. The click may quit the program before it is answered.
const clickClose = (page) =>
  page
    .locator('header[data-nimbra-drag-region]')
    .getByRole('button', { name: 'Close' })
    .click()
    .catch(() => {});
// The window manager's close, as Alt+F4 or a taskbar's close asks for it.
const closeByWindowManager = (id) =>
  x('xdotool', 'windowactivate', '--sync', id, 'key', '--clearmodifiers', 'alt+F4');
const QUIT_ON_CLOSE = { 'tolvo-close-behavior': 'quit' };

async function joinPatrol(page, identity) {
  await page.click('#channel-item-patrol');
  await eventually(
    () => running.rooms.rooms.get('channel-patrol')?.participants.has(identity),
    `${identity} in the patrol room`,
  );
}

// Each way to quit: what the member does first, with the close behaviour chosen in `storage`, then the quit.
const ways = [
  { name: 'the close button in "quit" mode', storage: QUIT_ON_CLOSE, quit: ({ page }) => clickClose(page) },
  {
    name: "the tray icon's Quit",
    quit: async () => quitFromTray(x, await eventually(() => trayIcon(x), 'the icon in the tray'), eventually),
  },
  {
    name: 'a second close while the question is open',
    quit: async ({ page, id }) => {
      closeByWindowManager(id);
      await page.getByRole('dialog', { name: 'Close Corvane?' }).waitFor();
      closeByWindowManager(id);
    },
  },
  { name: 'SIGTERM', quit: () => process.kill(running.app.pid, 'SIGTERM') },
  {
    name: 'the close button after a session in voice',
    storage: QUIT_ON_CLOSE,
    before: ({ page, member }) => joinPatrol(page, member.id),
    quit: ({ page }) => clickClose(page),
  },
  {
    name: 'the close button after a bodycam share',
    storage: QUIT_ON_CLOSE,
    before: ({ page, member }) => shareOnce(page, running.rooms, member.id, { source: 'painted window' }),
    quit: ({ page }) => clickClose(page),
  },
];

for (const way of ways) {
  test(`after ${way.name}, the next start shows the main window where it was left`, async () => {
    running.app = await startCorvane();
    const first = running.app;
    const left = await signInAndPlace(way.storage);
    await way.before?.(left);
    await way.quit(left);
    assert.equal(await first.exited, 0, 'the exit code');
    await eventuallyWithin(
      () => processesWithEnv('XDG_RUNTIME_DIR', first.configHome).length === 0,
      'nothing of the first program left running',
      { detail: () => JSON.stringify(processesWithEnv('XDG_RUNTIME_DIR', first.configHome)) },
    );
    const saved = JSON.parse(readFileSync(path.join(appConfigFolder(first.configHome), '.window-state.json'), 'utf8'));
    assert.deepEqual(
      { x: saved.main.x, y: saved.main.y, width: saved.main.width, height: saved.main.height },
      LEFT,
      'the place and size saved',
    );

    running.app = await first.startAgain();
    await running.app.pageOf('main');
    await shownWhereLeft();
    await running.app.stop();
    running.app = undefined;
  });
}

test('a window state file that an earlier quit wrote with the main window hidden opens it shown', async () => {
  const hidden = { ...LEFT, prev_x: LEFT.x, prev_y: LEFT.y, maximized: false, visible: false, decorated: false };
  running.app = await startCorvane((configHome) => {
    mkdirSync(appConfigFolder(configHome), { recursive: true });
    writeFileSync(
      path.join(appConfigFolder(configHome), '.window-state.json'),
      JSON.stringify({ main: { ...hidden, fullscreen: false } }),
    );
  });
  await running.app.pageOf('main');
  await shownWhereLeft();
  await running.app.stop();
  running.app = undefined;
});
