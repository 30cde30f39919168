// Two members in one channel over the room server, as on two machines: Ana in the desktop window (a sound
// server's 440 Hz sine source as her microphone, push-to-talk on a real global key) and Ben in Debian's
// Chromium. Ben's page hears Ana's tone while she holds the key and stops hearing it when she lets go; the
// time from her key press to his page hearing the tone is measured over many presses.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { chromiumRoomFlags } from '../rooms/chromiumFlags.mjs';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { channelRecord } from '../service/routes/channels.mjs';
import { startService } from '../service/service.mjs';
import {
  call,
  desktopPlace,
  desktopTools,
  eventually,
  openSignedIn,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
} from './harness.mjs';
import { listenForTone } from './roomListener.mjs';

const TONE = 440;
// A few presses show the behaviour; the mouth-to-ear figures are taken over CORVANE_E2E_PRESSES=50 or more.
const PRESSES = Number(process.env.CORVANE_E2E_PRESSES) || 3;
const running = {};
const { x, startHelper, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);
const channel = (id, name, position) => channelRecord({ id, name, categoryId: 'police', position });
const chromiumPlace = () => ({
  open: async () => {
    const page = await running.browser.context.newPage();
    return { page, errors: running.browser.errorsOf(page), base: running.browser.origin + '/' };
  },
});

before(async () => {
  const keys = { apiKey: 'APIvoice', apiSecret: randomBytes(32).toString('base64url') };
  running.rooms = await startRoomServer({ ...keys, log: (line) => console.error('room server: ' + line) });
  running.sound = await startSoundServer({ sinks: ['speakers'], sineSources: ['tone'] });
  // The sine source is the default microphone, the one Ana's program opens.
  const defaultSource = running.sound.run('pactl', ['set-default-source', 'tone']);
  await new Promise((resolve) => defaultSource.child.once('exit', resolve));
  running.service = await startService({ roomServer: { ...keys, url: running.rooms.url } });
  running.service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channel('dispatch', 'Dispatch', 0), channel('patrol', 'Patrol', 1)],
  );
  running.browser = await startBrowser({
    service: running.service,
    args: [...chromiumRoomFlags, '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'],
  });
  running.display = await startDisplay();
  await startWindowManager();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
    CORVANE_WEBRTC_LOOPBACK: '1',
  });
  startHelper('xmessage', '-title', 'game-window', 'the game');
});

after(async () => {
  await running.app?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
  await running.rooms?.stop();
  running.sound?.stop();
});

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

async function join(page, identity, channelId) {
  await page.waitForSelector(`[data-view="channel-sidebar"] #channel-item-${channelId}`);
  await page.click(`#channel-item-${channelId}`);
  await eventually(
    () => running.rooms.rooms.get(`channel-${channelId}`)?.participants.has(identity),
    `${identity} in the room of ${channelId}`,
  );
}

test("Ben hears Ana's push-to-talk tone in the channel, and nothing once she lets go", async () => {
  const desktop = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' }, { 'tolvo-input-mode': 'ptt' });
  const ana = desktop.page;
  const { page: ben } = await openSignedIn(running, chromiumPlace(), { id: 'u2', name: 'Ben' });
  await join(ana, 'u1', 'dispatch');
  await join(ben, 'u2', 'dispatch');
  await ben.evaluate(listenForTone, TONE);
  await eventually(async () => (await call(ana, 'global_keys_status')).value?.state === 'ok', 'the global keys listen');
  x('xdotool', 'windowactivate', '--sync', await windowNamed('^game-window$'));

  const transitions = () => ben.evaluate(() => window.roomListener.transitions.slice());
  const press = async () => {
    const seen = (await transitions()).length;
    const at = Date.now();
    x('xdotool', 'keydown', 'v');
    const allow = ana.locator('button:has-text("Allow microphone")');
    const heard = await eventually(
      async () => {
        if (await allow.isVisible().catch(() => false)) await allow.click();
        return (await transitions()).slice(seen).find((t) => t.on);
      },
      "Ben's page to hear the tone",
    );
    x('xdotool', 'keyup', 'v');
    await eventually(async () => !(await ben.evaluate(() => window.roomListener.on)), "the tone to stop at Ben's page");
    return heard.at - at;
  };

  const first = await press();
  assert.ok(first > 0);
  const delays = [];
  for (let i = 0; i < PRESSES; i += 1) delays.push(await press());
  delays.sort((a, b) => a - b);
  console.log(
    `mouth to ear over the room server on loopback, ${PRESSES} presses: p50 ${percentile(delays, 50).toFixed(0)} ms, ` +
      `p95 ${percentile(delays, 95).toFixed(0)} ms (a radio's bound: 150 ms one way)`,
  );
});
