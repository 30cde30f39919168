// The main window's own frame under Xvfb and openbox: dragging the title bar with XTest moves the window, its
// buttons minimise, maximise and close it (the close asks first), and the login screen has its animated
// background at half the window's size. In Debian's Chromium the web build has the background and no title bar.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  decodePng,
  desktopTools,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
} from './harness.mjs';

const running = {};
const { x, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);

before(async () => {
  running.service = await startSuiteService();
  running.display = await startDisplay();
  await startWindowManager();
  // Chromium keeps WebGL from GL drivers that name themselves software renderers, as Mesa's llvmpipe under
  // Xvfb does; Mesa's own option gives the driver another name for this run.
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    force_gl_renderer: 'Mesa under Xvfb',
  });
  // The web build's login background draws with WebGL.
  running.browser = await startBrowser({ service: running.service, webgl: true });
});

after(async () => {
  await running.app?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
});

const mainWindow = () => windowNamed('^Corvane$');

// Where the window is on the screen and how large, from xdotool's shell form.
function geometry(id) {
  const fields = Object.fromEntries(
    x('xdotool', 'getwindowgeometry', '--shell', id)
      .split('\n')
      .map((line) => line.split('=')),
  );
  return {
    x: Number(fields.X),
    y: Number(fields.Y),
    width: Number(fields.WIDTH),
    height: Number(fields.HEIGHT),
  };
}

const wmState = (id) => /window state: (\w+)/.exec(x('xprop', '-id', id, 'WM_STATE'))?.[1];
const maximized = (id) =>
  /MAXIMIZED_VERT.*MAXIMIZED_HORZ|MAXIMIZED_HORZ.*MAXIMIZED_VERT/.test(
    x('xprop', '-id', id, '_NET_WM_STATE'),
  );

async function loginPage() {
  const main = await running.app.pageOf('main');
  await main.waitForSelector('[data-view="login"]');
  return main;
}

// How many colours a screenshot of the page has in `box` (page pixels).
async function coloursIn(page, box) {
  const { rgba } = decodePng(await page.screenshot({ clip: box }));
  const seen = new Set();
  for (let at = 0; at < rgba.length; at += 4) seen.add((rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2]);
  return seen.size;
}

// The background's canvas against the window, and how many colours the background shows left of the card.
// The number of colours of the login screen's background, or 0 while its canvas is not yet at half the
// window (a new canvas is 300 x 150 until the screen's first frame sizes it, which a busy machine delays).
async function backgroundOf(page) {
  const sizes = await page.evaluate(() => {
    const canvas = document.querySelector('[data-view="login"] canvas');
    return (
      canvas && { canvas: [canvas.width, canvas.height], window: [window.innerWidth, window.innerHeight] }
    );
  });
  assert.ok(sizes, 'the login screen has a background canvas');
  const [width, height] = sizes.window;
  if (sizes.canvas[0] !== Math.floor(width / 2) || sizes.canvas[1] !== Math.floor(height / 2)) return 0;
  return coloursIn(page, {
    x: Math.round(width * 0.2),
    y: Math.round(height * 0.4),
    width: 120,
    height: 120,
  });
}

test('the login screen has its background drawn, at half the window', async () => {
  const main = await loginPage();
  // A flat colour would be one; the clouds have many.
  await eventually(async () => (await backgroundOf(main)) > 20, 'the background drawn at half the window');
});

test('dragging the title bar with the pointer moves the window', async () => {
  const main = await loginPage();
  const id = await mainWindow();
  x('xdotool', 'windowactivate', '--sync', id);
  const start = geometry(id);
  const bar = await main.locator('header[data-nimbra-drag-region]').boundingBox();
  assert.ok(bar && bar.height === 32, 'a title bar 32 px high');
  const grab = { x: start.x + 300, y: start.y + 16 };
  // The move begins once the press has gone through the page to the window manager; until then the motion
  // only passes over the page, so the pointer keeps moving between two points until the window follows it.
  const near = [
    { x: grab.x + 100, y: grab.y + 80 },
    { x: grab.x + 101, y: grab.y + 80 },
  ];
  x('xdotool', 'mousemove', grab.x, grab.y, 'mousedown', '1');
  try {
    let turn = 0;
    await eventually(() => {
      const to = near[turn++ % 2];
      x('xdotool', 'mousemove', to.x, to.y);
      const now = geometry(id);
      return now.x !== start.x || now.y !== start.y;
    }, 'the window to follow the pointer');
    // The window keeps the point where the move began under the pointer: one of those the pointer was at.
    const end = { x: grab.x + 200, y: grab.y + 150 };
    x('xdotool', 'mousemove', end.x, end.y);
    const places = [grab, ...near].map((from) => ({
      x: start.x + end.x - from.x,
      y: start.y + end.y - from.y,
    }));
    await eventually(() => {
      const now = geometry(id);
      return places.some((place) => place.x === now.x && place.y === now.y);
    }, 'the window to be where the pointer took it');
  } finally {
    x('xdotool', 'mouseup', '1');
  }
});

test('the title bar buttons minimise, maximise and close the window', async () => {
  const main = await loginPage();
  const id = await mainWindow();
  x('xdotool', 'windowactivate', '--sync', id);

  // A real click: a press on a button inside the drag region must not start a move.
  const minimize = await main.getByRole('button', { name: 'Minimizar' }).boundingBox();
  const place = geometry(id);
  x(
    'xdotool',
    'mousemove',
    place.x + minimize.x + minimize.width / 2,
    place.y + minimize.y + minimize.height / 2,
    'click',
    '1',
  );
  await eventually(() => wmState(id) === 'Iconic', 'the window to be minimised');
  x('xdotool', 'windowactivate', '--sync', id);
  await eventually(() => wmState(id) === 'Normal', 'the window to come back');

  await main.getByRole('button', { name: 'Maximizar' }).click();
  await eventually(() => maximized(id), 'the window to be maximised');
  await main.getByRole('button', { name: 'Maximizar' }).click();
  await eventually(() => !maximized(id), 'the window to be restored');

  await main.getByRole('button', { name: 'Cerrar' }).click();
  await main.getByRole('dialog').waitFor();
  assert.equal(wmState(id), 'Normal');
  await main.keyboard.press('Escape');
  await main.getByRole('dialog').waitFor({ state: 'detached' });
});

test('the web build has the background and no title bar', async () => {
  const page = await running.browser.context.newPage();
  await page.goto(running.browser.origin + '/');
  await page.waitForSelector('[data-view="login"]');
  assert.equal(await page.locator('[data-nimbra-drag-region]').count(), 0);
  await eventually(async () => (await backgroundOf(page)) > 20, 'the background drawn at half the window');
  assert.deepEqual(running.browser.errorsOf(page), []);
  await page.close();
});
