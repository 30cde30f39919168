// What the HUD's views are sent for a look at them: the cards (voice list, alert, street, responding, BOLO)
// side by side, and the mini map and GPS view from the map views suite's recorded payloads, each set in a
// layout of its own on the HUD window over the game picture of the overlay's preview. The readability suite and
// the screen gallery show them.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { eventually } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The voice list while the member transmits in `mode` (whisper or ptt), saying so in `label`.
export const voiceList = (mode, label) => ({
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
export const hudViews = [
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
export const mapViews = [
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

export const emit = (main, event, payload) =>
  main.evaluate(([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload), [event, payload]);

// The HUD window `hud` over the game picture of the overlay's preview, showing every view of `views` in a layout
// of their own. The HUD page asks for its layout until it has one, so the layout is sent until its slots are there.
export async function showHud(main, hud, views) {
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

