// Who hears whom over the room server. Ana (the desktop window, a 440 Hz sine source as her microphone) whispers
// from Dispatch into Patrol on real global keys. Ben, in Patrol in Debian's Chromium, hears her; Cleo, beside
// her in Dispatch, hears an open whisper but not a private one; Dan, in Traffic and in the community's whisper
// room as everyone is, hears neither. In a channel where nobody may speak, Ana's push-to-talk is refused and
// Cleo, there with her, hears nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { listenForTone } from './roomListener.mjs';
import { startRoomsDesk, TONE, transitionsOf } from './roomsDesk.mjs';

let desk;
before(async () => {
  desk = await startRoomsDesk([
    ['dispatch', 'Dispatch'],
    ['patrol', 'Patrol'],
    ['traffic', 'Traffic'],
    ['quiet', 'Briefing'],
  ]);
  desk.running.service.control.setChannelFlags('quiet', { canSpeak: false });
});
after(() => desk?.stop());

const ptt = { 'tolvo-input-mode': 'ptt' };
const whisperKeys = [
  { id: 'w1', name: 'Patrol', bind: { code: 'F8' }, channelIds: ['patrol'] },
  { id: 'w2', name: 'Patrol only', bind: { code: 'F9' }, channelIds: ['patrol'], private: true },
];
// How long a listener must have heard the tone before the others' silence counts: their audio takes the same
// road through the same server.
const HEARD_FOR_MS = 1500;

// Holds `key` in the game until `heard` answers a moment the tone reached a listener that is HEARD_FOR_MS old.
async function holdUntilHeard(key, heard, what) {
  desk.x('xdotool', 'keydown', key);
  try {
    await eventually(async () => {
      const at = await heard();
      return at !== undefined && Date.now() - at >= HEARD_FOR_MS;
    }, what);
  } finally {
    desk.x('xdotool', 'keyup', key);
  }
}

let ana;
let cleo;
test('a whisper into Patrol reaches Ben there, Cleo beside Ana only when it is open, and never Dan', async () => {
  ({ page: ana } = await desk.openDesktop(
    { id: 'u1', name: 'Ana' },
    { ...ptt, 'tolvo-whispers': JSON.stringify(whisperKeys) },
  ));
  const { page: ben } = await desk.openChromium({ id: 'u2', name: 'Ben' }, ptt);
  ({ page: cleo } = await desk.openChromium({ id: 'u3', name: 'Cleo' }, ptt));
  const { page: dan } = await desk.openChromium({ id: 'u4', name: 'Dan' }, ptt);
  await desk.join(ana, 'u1', 'dispatch');
  await desk.join(ben, 'u2', 'patrol');
  await desk.join(cleo, 'u3', 'dispatch');
  await desk.join(dan, 'u4', 'traffic');
  await eventually(
    () => ['u1', 'u4'].every((id) => desk.running.rooms.rooms.get('whisper')?.participants.has(id)),
    'Ana and Dan in the whisper room',
  );
  const listeners = [ben, cleo, dan];
  for (const page of listeners) await page.evaluate(listenForTone, TONE);
  await desk.focusTheGame(ana);

  const heardAt = async (page) => (await transitionsOf(page)).find((t) => t.on)?.at;
  const heard = async () => Promise.all(listeners.map(async (page) => (await heardAt(page)) !== undefined));
  for (const [key, cleoHears] of [
    ['F8', true],
    ['F9', false],
  ]) {
    for (const page of listeners) await page.evaluate(() => window.roomListener.transitions.splice(0));
    await holdUntilHeard(key, () => heardAt(ben), `Ben's page to hear the whisper on ${key}`);
    assert.deepEqual(await heard(), [true, cleoHears, false], `who heard the whisper on ${key}`);
    for (const page of listeners) {
      await eventually(async () => !(await page.evaluate(() => window.roomListener.on)), 'the whisper to end');
    }
  }
});

test('in a channel where nobody may speak, push-to-talk is refused and Cleo there hears nothing', async () => {
  await desk.join(ana, 'u1', 'quiet');
  await desk.join(cleo, 'u3', 'quiet');
  await cleo.evaluate(() => window.roomListener.transitions.splice(0));
  desk.x('xdotool', 'keydown', 'v');
  try {
    await ana.getByText("You don't have permission to speak in this channel").waitFor();
    const refusedAt = Date.now();
    await eventually(() => Date.now() - refusedAt >= HEARD_FOR_MS, 'a listener to have had the time to hear');
    assert.deepEqual(await transitionsOf(cleo), []);
    const room = desk.running.rooms.rooms.get('channel-quiet');
    assert.equal(room.participants.get('u1').published.size, 0);
  } finally {
    desk.x('xdotool', 'keyup', 'v');
  }
});
