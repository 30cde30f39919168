// The community service gone for 30 s under a talking member, over the room server, which does not need it:
// Ana in the desktop window holds push-to-talk on a real global key with a 440 Hz sine source as her
// microphone, and Ben in Debian's Chromium hears her in the same channel. While nothing listens on the
// service's port her access checks and chat socket fail, yet she stays the same participant of the room, Ben
// still hears her at the outage's end, and no restricted screen shows; once the service is back her chat
// socket returns and she is still in the channel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { eventually } from './harness.mjs';
import { listenForTone } from './roomListener.mjs';
import { startRoomsDesk, TONE, transitionsOf } from './roomsDesk.mjs';

const OUTAGE_MS = 30_000;
let desk;
before(async () => {
  desk = await startRoomsDesk([['dispatch', 'Dispatch']]);
});
after(() => desk?.stop());

// How long the tone was heard between `from` and `to` (epoch milliseconds), from the listener's transitions.
function heardFor(transitions, from, to) {
  let total = 0;
  let since = null;
  for (const { on, at } of transitions) {
    if (on && since === null) since = Math.max(at, from);
    if (!on && since !== null) {
      total += Math.max(0, Math.min(at, to) - since);
      since = null;
    }
  }
  if (since !== null) total += Math.max(0, to - since);
  return total;
}

test('a 30 s service outage under Ana talking leaves her in the room and heard by Ben', async () => {
  const { service, rooms } = desk.running;
  const { page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' }, { 'tolvo-input-mode': 'ptt' });
  const { page: ben } = await desk.openChromium({ id: 'u2', name: 'Ben' }, { 'tolvo-input-mode': 'ptt' });
  await desk.join(ana, 'u1', 'dispatch');
  await desk.join(ben, 'u2', 'dispatch');
  await ben.evaluate(listenForTone, TONE);
  await desk.focusTheGame(ana);
  const participant = () => rooms.rooms.get('channel-dispatch')?.participants.get('u1');
  const benHears = () => ben.evaluate(() => window.roomListener.on);

  desk.x('xdotool', 'keydown', 'v');
  try {
    await eventually(benHears, "Ben's page to hear Ana");
    const before = participant();

    await service.pause();
    const from = Date.now();
    // The outage lasts its 30 s on the wall clock, as a real one would.
    await sleep(OUTAGE_MS);
    assert.equal(participant(), before, 'Ana is the participant she was before the outage');
    assert.equal(before.departure, null);
    // No new token can be had now: hearing her means she never left.
    await eventually(benHears, "Ben's page to hear Ana at the outage's end");
    const heard = heardFor(await transitionsOf(ben), from, Date.now());
    console.log(`Ben heard Ana for ${(heard / 1000).toFixed(1)} s of the ${OUTAGE_MS / 1000} s outage`);
    // Generous for a loaded machine; a voice torn down and built again would lose far more.
    assert.ok(heard >= OUTAGE_MS / 2, `heard for ${heard} ms`);
    assert.equal(await ana.locator('[data-view="restricted"]').count(), 0);
    assert.equal(await ana.locator('[data-view="application"]').count(), 1);

    await service.resume();
    await eventually(
      () => service.control.connections().some((socket) => socket.active && socket.userId === 'u1'),
      "Ana's chat socket back",
    );
    assert.equal(participant(), before);
    // Her row is under the channel again, wherever it stands among the rows there: the members come back in the
    // order their sockets did.
    await ana.locator('#channel-item-dispatch ~ [data-member-row="u1"]').waitFor({ timeout: 60_000 });
    assert.ok(await benHears());
  } finally {
    desk.x('xdotool', 'keyup', 'v');
  }
});
