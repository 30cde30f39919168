// The whole road in the desktop window under Xvfb and openbox, with a sound server's monitor as the
// microphone: the member signs in, sees the channel tree of the fake service in the sidebar, clicks a channel
// (its memory room connects, the page subscribes to the channel's chat room, the member's own row comes from
// presence), allows the microphone, and in push-to-talk mode holds V while another window has the focus. A copy
// button of the server users' list writes to the X clipboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import {
  call,
  desktopTools,
  noteTrackSwitches,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
} from './harness.mjs';

const running = {};
const { x, startHelper, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);

const channel = (id, name, position) => channelRecord({ id, name, categoryId: 'police', position });

before(async () => {
  running.sound = await startSoundServer({ sinks: ['speakers'], monitorInputs: ['speakers'] });
  running.service = await startSuiteService({ rooms: 'memory' });
  running.service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channel('dispatch', 'Dispatch', 0), channel('patrol', 'Patrol', 1)],
  );
  running.token = running.service.control.setMember({ id: 'u1', name: 'Ana' });
  // "View All Users" for the list of the game server's players.
  running.service.control.setRoles([
    { id: 'staff', name: 'Staff', color: 0, position: 0, permissions: String(1 << 11), groupId: null },
  ]);
  running.service.control.setUserRoles('u1', ['staff']);
  running.service.control.setPlayers([{ Player: 'Bruno Díaz:77', Team: 'Police', Callsign: '1-A-12' }]);
  running.display = await startDisplay();
  await startWindowManager();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
  });
  startHelper('xmessage', '-title', 'game-window', 'the game');
});

after(async () => {
  await running.app?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.service?.stop();
  running.sound?.stop();
});

// What the page's memory room journal holds of push-to-talk data messages, in order.
const pttMessages = (page) =>
  page.evaluate(() =>
    (globalThis.corvaneMemoryRooms?.journal ?? [])
      .filter((entry) => entry.call === 'publishData')
      .map((entry) => JSON.parse(entry.value))
      .filter((message) => message.t === 'ptt'),
  );
const micEnabled = (page) =>
  page.evaluate(() => {
    const track = globalThis.corvaneMemoryRooms?.channelRoom()?.sentTrack();
    return track ? track.enabled && track.readyState === 'live' : false;
  });

test('sign in, join from the sidebar, and talk with V held while the game has the focus', async () => {
  const { control } = running.service;
  const page = await running.app.pageOf('main');
  await page.waitForSelector('[data-view="main"]');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
    localStorage.setItem('tolvo-input-mode', 'ptt');
  }, running.token);
  await page.reload();
  await page.waitForSelector('[data-view="channel-sidebar"] #channel-item-patrol');
  assert.deepEqual(
    await page.$$eval('[data-channel-id]', (rows) => rows.map((row) => row.dataset.channelId)),
    ['dispatch', 'patrol'],
  );

  await page.click('#channel-item-dispatch');
  await eventually(
    () => page.evaluate(() => globalThis.corvaneMemoryRooms?.channelRoom()?.state() === 'connected'),
    'the memory room connects',
  );
  await eventually(
    () =>
      control
        .received({ userId: 'u1' })
        .some((frame) => frame.t === 'sub' && frame.room === 'channel_dispatch'),
    "the page subscribes to the channel's room",
  );
  await page.waitForSelector('#channel-item-dispatch + [data-member-row="u1"]');
  assert.equal(await micEnabled(page), false);
  await eventually(
    async () => (await call(page, 'global_keys_status')).value?.state === 'ok',
    'the global keys listen',
  );

  // The first press asks for the microphone, which the member allows in the main window.
  const mainWindow = await windowNamed('^Corvane$');
  x('xdotool', 'windowactivate', '--sync', mainWindow);
  x('xdotool', 'keydown', 'v');
  await page.click('button:has-text("Allow microphone")');
  await eventually(() => micEnabled(page), 'the microphone opens once allowed');
  x('xdotool', 'keyup', 'v');
  await eventually(async () => !(await micEnabled(page)), 'the microphone closes');
  const before = (await pttMessages(page)).length;

  // The page notes when the host's release of V arrives and when an audio track is switched on or off.
  await page.evaluate(noteTrackSwitches);
  await page.evaluate(() => {
    window.heardFocus = [];
    window.releasedAt = [];
    window.__NIMBRA_INTERNALS__.listen('nimbra://focus-changed', (event) =>
      window.heardFocus.push(event.payload),
    );
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => {
      if (event.payload.code === 'KeyV' && !event.payload.down)
        window.releasedAt.push(performance.timeOrigin + performance.now());
    });
  });
  x('xdotool', 'windowactivate', '--sync', await windowNamed('^game-window$'));
  await eventually(
    () => page.evaluate(() => window.heardFocus.at(-1) === false),
    'the page hears the focus go to the game',
  );

  x('xdotool', 'keydown', 'v');
  await eventually(() => micEnabled(page), 'the microphone opens');
  assert.deepEqual((await pttMessages(page)).slice(before), [{ t: 'ptt', on: true }]);
  x('xdotool', 'keyup', 'v');
  await eventually(async () => !(await micEnabled(page)), 'the microphone closes after the release delay');
  assert.deepEqual((await pttMessages(page)).slice(before), [
    { t: 'ptt', on: true },
    { t: 'ptt', on: false },
  ]);
  // The release delay is 250 ms: the track cannot go off sooner after the release reached the page.
  const { releasedAt, mutedAt } = await page.evaluate(() => ({
    releasedAt: window.releasedAt,
    mutedAt: window.trackSwitches.filter((entry) => !entry.on).map((entry) => entry.at),
  }));
  assert.equal(releasedAt.length, 1);
  assert.ok(
    mutedAt.at(-1) - releasedAt[0] >= 245,
    `muted ${mutedAt.at(-1) - releasedAt[0]} ms after the release`,
  );
});

test("a copy button writes the player's name to the X clipboard", async () => {
  const page = await running.app.pageOf('main');
  x('xdotool', 'windowactivate', '--sync', await windowNamed('^Corvane$'));
  await page.locator('[data-channel-list]').click({ button: 'right', position: { x: 20, y: 150 } });
  await page.getByRole('menuitem', { name: 'Players on the server' }).click();
  await page.click('[data-player="Bruno Díaz:77"] [data-copy]');
  await page.waitForSelector('[data-player="Bruno Díaz:77"] [aria-label="Copied"]');
  assert.equal(x('xclip', '-selection', 'clipboard', '-o'), 'Bruno Díaz');
});
