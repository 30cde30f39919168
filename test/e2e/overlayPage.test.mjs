// The overlay page in the real program under Xvfb, openbox and the xcompmgr compositor: the HUD draws an
// alert card that the main page sends at the place of its layout, over a transparent page; a drag in the
// layout editor, made with XTest, reaches the main page as the editor's update, and its done button closes it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { decodePng, eventually } from './harness.mjs';
import { startOverlayDesk } from './overlayDesk.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const alertSlot = { x: 120, y: 60, w: 620, h: 200, visible: true };

let desk;
let compositor;
before(async () => {
  desk = await startOverlayDesk();
  compositor = spawn('xcompmgr', [], {
    env: { ...process.env, DISPLAY: desk.display.display },
    stdio: 'ignore',
  });
  await desk.main.evaluate(
    await buildTestBundle(path.join(here, 'overlayWindows/desk.ts'), 'overlayWindowsDesk'),
  );
  await desk.main.evaluate(() => {
    window.heard = [];
    for (const event of ['overlay:ready', 'overlay:edit-update', 'overlay:edit-close'])
      window.__NIMBRA_INTERNALS__.listen(event, (message) => window.heard.push([event, message.payload]));
  });
});
after(async () => {
  compositor?.kill('SIGTERM');
  await desk?.stop();
});

const heardFromOverlay = (event) =>
  desk.main.evaluate((event) => window.heard.filter(([name]) => name === event).map(([, p]) => p), event);
const emitFromMain = (event, payload) =>
  desk.main.evaluate(
    ([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload),
    [event, payload],
  );

// The alpha and the brightest channel of the HUD page's pixels at `points`, from a screenshot that keeps the
// page's transparency.
async function pixelsAt(page, points) {
  const { width, rgba } = decodePng(await page.screenshot({ omitBackground: true }));
  return points.map(([x, y]) => {
    const [r, g, b, a] = rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 4);
    return { alpha: a, bright: Math.max(r, g, b) };
  });
}

test('the HUD shows an alert from the main page at its slot, over a transparent page', async () => {
  await eventually(
    async () => (await heardFromOverlay('overlay:ready')).some((ready) => ready.kind === 'hud'),
    'the HUD to ask for its layout',
  );
  await emitFromMain('overlay:hud-layout', { slots: { alert: alertSlot } });
  await desk.hud.waitForSelector('[data-slot="alert"]');
  await emitFromMain('overlay:alert', {
    id: 1,
    team: 'police',
    description: 'Shots fired',
    location: 'Vinewood Blvd',
    color: '#3b82f6',
    durationMs: 60_000,
  });
  await desk.hud.waitForSelector('[role="alert"][data-phase="show"]');
  const card = await eventually(
    () =>
      desk.hud.evaluate(() => {
        const box = document.querySelector('[data-layout="dispatch"]').getBoundingClientRect();
        return getComputedStyle(document.querySelector('[role="alert"]')).opacity === '1'
          ? [box.left, box.top, box.width]
          : null;
      }),
    'the card to finish rising in',
  );
  assert.deepEqual(card, [alertSlot.x, alertSlot.y, alertSlot.w]);
  const [outside, inside] = await pixelsAt(desk.hud, [
    [alertSlot.x + alertSlot.w + 40, alertSlot.y + 20],
    [alertSlot.x + 40, alertSlot.y + 40],
  ]);
  assert.equal(outside.alpha, 0, 'the page around the card lets the game show through');
  assert.ok(inside.alpha > 200, 'the card itself is drawn');
});

// The slot the page draws at a point, as the engine stacks them (every element made to take the pointer, which
// the click-through HUD's elements do not).
async function slotsAt(points) {
  const style = await desk.hud.addStyleTag({ content: '* { pointer-events: auto !important; }' });
  const slots = await desk.hud.evaluate(
    (points) => points.map(([x, y]) => document.elementFromPoint(x, y)?.closest('[data-slot]')?.dataset.slot),
    points,
  );
  await style.evaluate((element) => element.remove());
  return slots;
}
const mapPayload = (fields) => ({ players: [], alarms: [], lostSignals: [], qrrs: [], me: null, ...fields });

test('where slots meet: the voice list over the mini map, the enlarged map over a card, the alert over it', async () => {
  // An edited layout put the street card beside the small map; enlarged, the map is centred over it. A voice
  // list at a large scale reaches down into the map.
  const map = { x: 300, y: 100, w: 600, h: 500, visible: true };
  const street = { x: 250, y: 480, w: 280, h: 46, visible: true };
  const voice = { x: 200, y: 200, w: 280, h: 200, visible: true };
  await emitFromMain('overlay:hud-layout', { slots: { alert: alertSlot, map, street, voice } });
  await emitFromMain('overlay:street', { street: 'Vinewood Blvd', postal: '7010', area: 'Vinewood' });
  await desk.hud.waitForSelector('[data-slot="street"]');
  const points = {
    street: [street.x + 200, street.y + 20],
    voice: [voice.x + 200, voice.y + 100],
    alert: [alertSlot.x + 300, alertSlot.y + 60],
  };
  const stacking = async (expanded) => {
    await emitFromMain('overlay:map', mapPayload({ expanded }));
    let seen;
    await eventually(
      async () => {
        seen = await slotsAt(Object.values(points));
        return seen[0] === (expanded ? 'map' : 'street');
      },
      `the street card's place with the map ${expanded ? 'enlarged' : 'small'}`,
    );
    return seen;
  };
  assert.deepEqual(await stacking(false), ['street', 'voice', 'alert']);
  assert.deepEqual(await stacking(true), ['map', 'map', 'alert']);
  assert.deepEqual(await stacking(false), ['street', 'voice', 'alert']);
  await emitFromMain('overlay:hud-layout', { slots: { alert: alertSlot } });
});

test('the smallest mini map keeps its waiting text inside its compass letters; slots past the edge scroll nothing', async () => {
  // The smallest map a game gives, a slot reaching past the window's corner and a hidden one placed beyond it.
  const map = { x: 40, y: 300, w: 123, h: 120, visible: true };
  const street = { x: 800, y: 570, w: 280, h: 46, visible: true };
  const bolo = { x: 950, y: 700, w: 340, h: 168, visible: false };
  await emitFromMain('overlay:hud-layout', { slots: { map, street, bolo } });
  await emitFromMain('overlay:map', mapPayload({ compass: true }));
  await desk.hud.waitForSelector('[data-map-waiting]');
  await desk.hud.waitForSelector('[data-compass]');
  const { lines, letters, page } = await desk.hud.evaluate(() => {
    const boxes = (rects) => [...rects].map(({ left, top, right, bottom }) => ({ left, top, right, bottom }));
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('[data-map-waiting]'));
    const root = document.documentElement;
    return {
      lines: boxes(range.getClientRects()),
      letters: boxes(
        [...document.querySelectorAll('[data-compass]')].map((letter) => letter.getBoundingClientRect()),
      ),
      page: [innerWidth - root.clientWidth, innerHeight - root.clientHeight, scrollX, scrollY],
    };
  });
  const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  assert.ok(lines.length > 0, 'the waiting text is laid out');
  for (const line of lines)
    for (const letter of letters)
      assert.ok(!meet(line, letter), `a line ${JSON.stringify(line)} meets a letter`);
  assert.deepEqual(page, [0, 0, 0, 0], 'no scroll bar takes room and nothing scrolled');
  await emitFromMain('overlay:hud-layout', { slots: { alert: alertSlot } });
});

test('a drag in the layout editor sends its update to the main page', async () => {
  const area = { x: 100, y: 80, w: 1000, h: 700 };
  await desk.main.evaluate((area) => window.overlayWindowManager.openOverlayEditor(area), area);
  const editor = await desk.app.pageOf('overlay-edit');
  await eventually(
    async () => (await heardFromOverlay('overlay:ready')).some((ready) => ready.kind === 'edit'),
    'the editor to announce itself',
  );
  await emitFromMain('overlay:edit-init', {
    areaW: area.w,
    areaH: area.h,
    items: [
      {
        kind: 'voice',
        xFrac: 0,
        yFrac: 0,
        hFrac: 0.25,
        aspect: 1,
        label: 'Voice',
      },
    ],
  });
  await editor.waitForSelector('[data-kind="voice"]');
  await editor.evaluate(() => {
    window.pointer = [];
    for (const type of ['pointerdown', 'pointermove'])
      window.addEventListener(
        type,
        (event) => window.pointer.push([type, event.clientX, event.clientY]),
        true,
      );
  });
  const seen = (type, x) =>
    eventually(
      () =>
        editor.evaluate(([type, x]) => window.pointer.some(([t, px]) => t === type && px === x), [type, x]),
      `the editor to see ${type} at x ${x}`,
    );
  // The box is 175 px square at the area's top-left corner; its free range across is 825 px. Dropped 10 px
  // short of the right edge, it snaps flush right.
  desk.x('xdotool', 'mousemove', String(area.x + 50), String(area.y + 50), 'mousedown', '1');
  await seen('pointerdown', 50);
  desk.x('xdotool', 'mousemove', String(area.x + 50 + 815), String(area.y + 50));
  await seen('pointermove', 50 + 815);
  desk.x('xdotool', 'mouseup', '1');
  const updates = await eventually(async () => {
    const all = await heardFromOverlay('overlay:edit-update');
    return all.length ? all : null;
  }, 'the update in the main page');
  assert.deepEqual(updates, [
    {
      reset: false,
      items: [{ kind: 'voice', xFrac: 1, yFrac: 0, hFrac: 0.25 }],
    },
  ]);

  const [doneX, doneY] = await editor.evaluate(() => {
    const box = [...document.querySelectorAll('[role="toolbar"] button')].at(-1).getBoundingClientRect();
    return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
  });
  desk.x('xdotool', 'mousemove', String(area.x + doneX), String(area.y + doneY), 'click', '1');
  await eventually(
    async () => (await heardFromOverlay('overlay:edit-close')).length === 1,
    'the close request',
  );
  assert.deepEqual(await heardFromOverlay('overlay:edit-close'), [{}]);
  await desk.main.evaluate(() => window.overlayWindowManager.closeOverlayEditor());
});
