// Two members in one channel over the room server, as on two machines: Ana in the desktop window (a sound
// server's 440 Hz sine source as her microphone, push-to-talk on a real global key) and Ben in Debian's
// Chromium. Ben's page hears Ana's tone while she holds the key and stops hearing it when she lets go; the
// time from her key press to his page hearing the tone is measured over many presses. Both pages ring her as
// speaking while she talks.
import assert from 'node:assert/strict';
import os from 'node:os';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { listenForTone } from './roomListener.mjs';
import { startRoomsDesk, TONE, transitionsOf } from './roomsDesk.mjs';

// A few presses show the behaviour; the mouth-to-ear figures are taken over CORVANE_E2E_PRESSES=50 or more.
const PRESSES = Number(process.env.CORVANE_E2E_PRESSES) || 3;
let desk;
before(async () => {
  desk = await startRoomsDesk([
    ['dispatch', 'Dispatch'],
    ['patrol', 'Patrol'],
  ]);
});
after(() => desk?.stop());

let ana;
let ben;
const anaRow = '[data-view="channel-sidebar"] [data-member-row="u1"]';

// Ana holds push-to-talk until Ben's page hears her tone and both ring her as speaking, then lets go until his
// page hears it no more and neither rings her; answers when the key went down (from `before` xdotool started
// to `at` it ended) and when his page heard her.
async function press() {
  const seen = (await transitionsOf(ben)).length;
  // The key goes down as xdotool ends: most of its run is its own start, before it sends the key.
  const before = Date.now();
  desk.x('xdotool', 'keydown', 'v');
  const at = Date.now();
  const allow = ana.locator('button:has-text("Allow microphone")');
  const heard = await eventually(async () => {
    if (await allow.isVisible().catch(() => false)) await allow.click();
    return (await transitionsOf(ben)).slice(seen).find((t) => t.on);
  }, "Ben's page to hear the tone");
  // Both pages ring Ana as speaking while she talks, her own among them.
  for (const page of [ana, ben]) await page.locator(`${anaRow}[data-speaking]`).waitFor();
  desk.x('xdotool', 'keyup', 'v');
  await eventually(async () => !(await ben.evaluate(() => window.roomListener.on)), "the tone to stop at Ben's page");
  for (const page of [ana, ben]) await page.locator(`${anaRow}:not([data-speaking])`).waitFor();
  return { before, at, heardAt: heard.at };
}

// When each loud packet of `identity`'s microphone reached the room server (wall-clock ms), held back or not:
// the press's first one after the key ends the sender's share of the way.
function noteLoudPackets(identity) {
  const room = desk.running.rooms.rooms.get('channel-dispatch');
  const track = [...room.tracks.values()].find((each) => each.owner.identity === identity && each.remote.kind === 'audio');
  const arrivals = [];
  track.remote.onReceiveRtp.subscribe((_rtp, extensions) => {
    const level = extensions?.['urn:ietf:params:rtp-hdrext:ssrc-audio-level']?.level;
    if (!track.info.muted && level !== undefined && level < 50) arrivals.push(Date.now());
  });
  return arrivals;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

test("Ben hears Ana's push-to-talk tone in the channel, and nothing once she lets go", async () => {
  const desktop = await desk.openDesktop({ id: 'u1', name: 'Ana' }, { 'tolvo-input-mode': 'ptt' });
  const chromium = await desk.openChromium({ id: 'u2', name: 'Ben' });
  ({ page: ana } = desktop);
  ({ page: ben } = chromium);
  await desk.join(ana, 'u1', 'dispatch');
  await desk.join(ben, 'u2', 'dispatch');
  // Both join over one connection, as livekit-client first tries, and neither page logs an error for it.
  for (const identity of ['u1', 'u2'])
    assert.equal(desk.running.rooms.rooms.get('channel-dispatch').participants.get(identity).singleConnection, true);
  assert.deepEqual({ desktop: desktop.errors, chromium: chromium.errors }, { desktop: [], chromium: [] });
  // A 5 ms detector: the figure is the sound's, not the detector's.
  await ben.evaluate(listenForTone, { frequency: TONE, windowMs: 5 });
  await desk.focusTheGame(ana);

  const first = await press();
  assert.ok(first.heardAt > first.at);
  const loudPackets = noteLoudPackets('u1');
  // When each press of V reached Ana's page, as the program hands its global keys on.
  await ana.evaluate(() => {
    window.keyArrivals = [];
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => {
      if (event.payload.code === 'KeyV' && event.payload.down) window.keyArrivals.push(performance.timeOrigin + performance.now());
    });
  });
  const presses = [];
  for (let i = 0; i < PRESSES; i += 1) presses.push(await press());
  const figures = (values) => {
    const sorted = values.sort((a, b) => a - b);
    return `p50 ${percentile(sorted, 50).toFixed(0)} ms, p95 ${percentile(sorted, 95).toFixed(0)} ms`;
  };
  const keyArrivals = await ana.evaluate(() => window.keyArrivals);
  const atPage = presses.map(({ before }) => keyArrivals.find((arrival) => arrival >= before));
  const atServer = presses.map(({ at }) => loudPackets.find((arrival) => arrival >= at));
  console.log(
    `mouth to ear over the room server on loopback (a 5 ms detector, load ${os.loadavg()[0].toFixed(1)}), ` +
      `${PRESSES} presses: ${figures(presses.map(({ at, heardAt }) => heardAt - at))} (a radio's bound: 150 ms ` +
      `one way); key to Ana's page: ${figures(atPage.map((arrival, i) => arrival - presses[i].at))}, page to the ` +
      `server: ${figures(atServer.map((arrival, i) => arrival - atPage[i]))}, server to ` +
      `ear: ${figures(atServer.map((arrival, i) => presses[i].heardAt - arrival))}`,
  );
});

test('a room server restarted under Ana holding push-to-talk: both rejoin, Ben hears her again unasked, chat crosses', async () => {
  const heard = async () => (await transitionsOf(ben)).some((t) => t.on);
  const inRoom = () =>
    ['u1', 'u2'].every((id) => desk.running.rooms.rooms.get('channel-dispatch')?.participants.has(id));
  await ben.evaluate(() => window.roomListener.transitions.splice(0));
  desk.x('xdotool', 'keydown', 'v');
  try {
    await eventually(heard, "Ben's page to hear Ana");
    await desk.restartRooms();
    await ben.evaluate(() => window.roomListener.transitions.splice(0));
    await eventually(inRoom, 'both back in the room of the new server');
    await eventually(heard, "Ben's page to hear Ana again, her key still held");
  } finally {
    desk.x('xdotool', 'keyup', 'v');
  }
  await ana
    .locator('[data-view="chat"] textarea, [data-view="chat"] input[type="text"]')
    .first()
    .fill('back on the air');
  await ana.keyboard.press('Enter');
  await ben.locator('[data-view="chat"]').getByText('back on the air').waitFor();
});

test('over a microphone that delivers its sound in blocks of seconds, Ben hears each press of Ana and nothing after it', async () => {
  // Ana signs in again, so that her program opens the new default microphone.
  await desk.useMicrophone('blocks');
  ({ page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' }, { 'tolvo-input-mode': 'ptt' }));
  await desk.join(ana, 'u1', 'dispatch');
  await desk.focusTheGame(ana);
  for (let i = 0; i < 3; i += 1) await press();
});
