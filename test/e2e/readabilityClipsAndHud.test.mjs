// The desktop window's own screens can be read in every theme: the clip library over 16:9 clips and a 4:3 one,
// the clip editor, and the HUD's voice list, alert, street, responding and BOLO cards, then its mini map and GPS
// view, over the game picture the overlay's preview shows. Every visible text has the contrast a reader needs,
// inside its window and over nothing that hides it; and each card of the library's grid keeps its 16:9 picture,
// so a 4:3 clip's card is as tall as its row.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { showClipCard, useEditorApp } from './editorApp.mjs';
import { desktopPlace, eventually, openSignedIn } from './harness.mjs';
import { openTestHud } from './overlayDesk.mjs';
import { dismissToasts, readabilityFaults, settledFaults } from './readability.mjs';
import { themes } from './seededCommunity.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const wide = ['bodycam-clip-20250102-040506.mp4', 'bodycam-20250102-030405.mp4'];
const narrow = 'bodycam-clip-20250103-050607.mp4';
const within = { timeout: 60_000 };
const member = { id: 'u1', name: 'Ana' };
const running = useEditorApp([
  ...wide.map((name) => ({ name, seconds: 4, size: '640x360' })),
  { name: narrow, seconds: 4, size: '320x240' },
]);

// The voice list while the member transmits in `mode` (whisper or ptt), saying so in `label`.
const voiceList = (mode, label) => ({
  channelName: 'Patrol 1',
  showChannel: true,
  transmitting: mode,
  transmittingLabel: label,
  participants: [
    { identity: 'u1', name: 'Ana', isSpeaking: true },
    { identity: 'u2', name: 'Bea', isWhisper: true },
    { identity: 'u3', name: 'Carlos', isMuted: true },
    { identity: 'u4', name: 'Dani', isDeafened: true, isMuted: true },
    { identity: 'u5', name: 'Eva' },
  ].map((p) => ({ avatar: '', isLocal: false, isSpeaking: false, isMuted: false, isDeafened: false, ...p })),
});

// The mini map's and the GPS view's recorded payloads, as the map views suite draws them.
const recorded = (name) =>
  JSON.parse(readFileSync(path.join(here, 'overlayMapViewsDesk', name), 'utf8'));
const mapPayload = recorded('mapPayload.json');
const gpsPayload = recorded('gpsPayload.json');

// What each HUD view is sent, in its place on the HUD window (physical pixels, side by side).
const now = Date.now();
const hudViews = [
  {
    kind: 'voice',
    slot: { x: 0, y: 20, w: 280, h: 380 },
    event: 'overlay:voice',
    payload: voiceList('whisper', 'Whispering'),
    shows: 'Whispering',
  },
  {
    kind: 'alert',
    slot: { x: 280, y: 20, w: 620, h: 200 },
    event: 'overlay:alert',
    payload: {
      id: 1,
      team: 'police',
      description: 'Shots fired',
      location: 'Vinewood Blvd',
      color: '#3b82f6',
      durationMs: 600_000,
    },
    shows: 'Shots fired',
  },
  {
    kind: 'street',
    slot: { x: 0, y: 420, w: 280, h: 46 },
    event: 'overlay:street',
    payload: { street: 'Alta Street', postal: '8012', area: 'Pillbox Hill' },
    shows: 'Alta Street',
  },
  {
    kind: 'responding',
    slot: { x: 300, y: 240, w: 330, h: 118 },
    event: 'overlay:responding',
    payload: {
      callNumber: 41,
      team: 'police',
      color: '#3b82f6',
      description: 'Robbery in progress',
      location: 'Fleeca, Route 68',
      distanceM: 1250,
      labels: { responding: 'Responding', ago: '{time} ago', away: 'away' },
    },
    shows: 'Robbery in progress',
  },
  {
    kind: 'bolo',
    slot: { x: 300, y: 380, w: 340, h: 168 },
    event: 'overlay:bolo',
    payload: {
      id: 'b1',
      issuedBy: 'Ana',
      since: now,
      expiresAt: now + 3_600_000,
      person: 'John Doe',
      vehicle: 'Sultan',
      colorName: 'Red',
      color: '#f59e0b',
      plate: '46EEK572',
      reason: 'Armed robbery',
      location: 'Mirror Park',
      active: 2,
    },
    shows: 'Armed robbery',
  },
];

// The mini map and the GPS view, laid out on their own after the cards.
const mapViews = [
  {
    kind: 'map',
    slot: { x: 0, y: 20, w: 320, h: 280 },
    event: 'overlay:map',
    payload: {
      ...mapPayload,
      alarms: mapPayload.alarms.map((call) => ({ ...call, StartedAt: Math.floor(now / 1000) })),
    },
  },
  {
    kind: 'gps',
    slot: { x: 340, y: 20, w: 440, h: 220 },
    event: 'overlay:gps',
    payload: gpsPayload,
  },
];

// The HUD window, opened by the first test that looks at it.
let hud;

const emit = (main, event, payload) =>
  main.evaluate(([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload), [event, payload]);

// The HUD window over the game picture of the overlay's preview, showing every view of `views` in a layout of
// their own. The HUD page asks for its layout until it has one, so the layout is sent until its slots are there.
async function showHud(main, views) {
  await hud.reload();
  await hud.evaluate(() => {
    const root = document.documentElement.style;
    root.background = 'url(images/overlay-preview-game.webp) center / cover no-repeat';
    root.height = '100%';
  });
  const slots = Object.fromEntries(views.map(({ kind, slot }) => [kind, { ...slot, visible: true }]));
  await eventually(async () => {
    await emit(main, 'overlay:hud-layout', { slots });
    return (await hud.locator('[data-slot]').count()) === views.length;
  }, 'the HUD to take its layout');
  for (const view of views) {
    const slot = hud.locator(`[data-slot="${view.kind}"]`);
    await eventually(async () => {
      await emit(main, view.event, view.payload);
      return (view.shows ? slot.getByText(view.shows) : slot).isVisible();
    }, `the HUD's ${view.kind} view to show`);
  }
}

// The grid's cards, each with its own height and its picture's, and the height of the grid's row it stands in.
const cardHeights = (page) =>
  page.locator('#clip-grid li').evaluateAll((cards) =>
    cards.map((card) => {
      const picture = card.firstElementChild.getBoundingClientRect();
      return {
        name: card.getAttribute('aria-label'),
        card: Math.round(card.getBoundingClientRect().height),
        picture: Math.round(picture.height),
        sixteenNinths: Math.round((picture.width * 9) / 16),
      };
    }),
  );

test("a 4:3 clip's card keeps the 16:9 picture of the cards beside it", async () => {
  const { page } = await showClipCard(running, narrow, '0:04');
  for (const name of wide) await page.getByRole('listitem', { name }).getByText('0:04').waitFor(within);
  const cards = await cardHeights(page);
  assert.deepEqual(
    cards.map(({ name, card, picture }) => ({ name, card, picture })),
    cards.map(({ name, sixteenNinths }) => ({ name, card: cards[0].card, picture: sixteenNinths })),
  );
  await page.keyboard.press('Escape');
});

for (const theme of themes) {
  test(`the clip library, the clip editor and the HUD read well in ${theme}`, async () => {
    // The cards as they come: a thumbnail still being made on a busy machine is a look of its own.
    const { page } = await openSignedIn(running, desktopPlace(running), member, {
      'tolvo-bodycam-rec-folder': running.folder,
      theme,
    });
    await page.getByRole('button', { name: 'My clips' }).click();
    const card = page.getByRole('listitem', { name: narrow });
    await card.waitFor(within);
    const faults = [];
    const look = async (screen) => {
      await dismissToasts(page);
      faults.push(...(await settledFaults(page)).map((fault) => `${screen}: ${fault}`));
    };
    await look('the clip library');

    await card.hover();
    await card.getByRole('button', { name: 'Edit' }).click();
    const editor = page.locator('[data-view="clip-editor"]');
    await editor.getByText('0:00.0 / 0:04.0').waitFor(within);
    await look('the clip editor');
    await editor.getByRole('button', { name: 'Back' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');

    if (!hud || hud.isClosed()) {
      await openTestHud(page);
      hud = await running.app.pageOf('overlay-hud');
    }
    await showHud(page, hudViews);
    // One look each: the HUD is drawn once its views show, and its times tick on.
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD: ${fault}`));
    // The voice list's badge while the member talks to the channel.
    await emit(page, 'overlay:voice', voiceList('ptt', 'Transmitting'));
    await hud.getByText('Transmitting').waitFor(within);
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD transmitting: ${fault}`));
    await showHud(page, mapViews);
    faults.push(...(await readabilityFaults(hud)).map((fault) => `the HUD's map views: ${fault}`));
    assert.deepEqual(faults, []);
  });
}
