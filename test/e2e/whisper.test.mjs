// A whisper from the desktop window under Xvfb and openbox: with another X window focused (the game), the held
// whisper key sends the microphone in the whisper room, the status panel's banner names the target channel,
// and a second member, in Debian's Chromium and in that channel, gets the whisper in its history.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import {
  call,
  desktopTools,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
} from './harness.mjs';

const running = {};
const { x, startHelper, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);

const channel = (id, name, position) => channelRecord({ id, name, categoryId: 'police', position });

before(async () => {
  running.sound = await startSoundServer();
  running.service = await startSuiteService({ rooms: 'memory' });
  running.browser = await startBrowser({ service: running.service });
  running.display = await startDisplay();
  await startWindowManager();
  startHelper('xmessage', '-title', 'game-window', 'the game');
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
  });
});

after(async () => {
  await running.app?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
  running.sound?.stop();
});

// Signs `page` in as a new member with `storage` set, and joins `channelId` from the sidebar.
async function signedInJoined(page, base, member, channelId, storage = {}) {
  const token = running.service.control.addMember(member);
  if (!page.url().startsWith(base)) await page.goto(base + 'index.html');
  await page.evaluate(
    ([token, storage]) => {
      localStorage.setItem('tolvo.session-token', token);
      localStorage.setItem('tolvo-mic-consent', '1');
      for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    },
    [token, storage],
  );
  await page.goto(base + 'index.html');
  await page.waitForSelector('[data-view="application"]');
  await page.click('#channel-item-' + channelId);
  await page.waitForSelector('[data-connection-bar]');
}

// What the whisper room of the page sends: whether the microphone goes out, and who may hear it.
const whisperRoom = (page) =>
  page.evaluate(() => {
    const room = globalThis.corvaneMemoryRooms?.rooms
      .filter((each) => each.url()?.startsWith('memory:whisper-'))
      .at(-1);
    return room ? { sending: room.sentTrack() !== null, subscribers: room.subscribers() } : null;
  });

test('a whisper key held in the game whispers into the channel, and the member there hears of it', async () => {
  const { control } = running.service;
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channel('own', 'Patrol', 0), channel('dispatch', 'Dispatch', 1)],
  );
  const listener = await running.browser.context.newPage();
  await signedInJoined(listener, running.browser.origin + '/', { id: 'u2', name: 'Bea' }, 'dispatch', {
    'tolvo-input-mode': 'ptt',
  });

  const main = await running.app.pageOf('main');
  const whisperKey = { id: 'w1', name: 'Dispatch', bind: { code: 'F8' }, channelIds: ['dispatch'] };
  await signedInJoined(main, 'app://localhost/', { id: 'u1', name: 'Ana' }, 'own', {
    'tolvo-input-mode': 'ptt',
    'tolvo-whispers': JSON.stringify([whisperKey]),
  });
  await eventually(async () => {
    const room = await whisperRoom(main);
    return room !== null && room.subscribers !== null;
  }, 'the whisper room');

  const game = await windowNamed('^game-window$');
  x('xdotool', 'windowactivate', '--sync', game);
  await eventually(
    async () => (await call(main, 'plugin:window|is_focused', { label: 'main' })).value === false,
    'the game has the focus',
  );
  x('xdotool', 'keydown', 'F8');
  try {
    const sent = await eventually(async () => {
      const room = await whisperRoom(main);
      return room?.sending && room;
    }, 'the microphone in the whisper room');
    assert.deepEqual(sent.subscribers, ['u2']);
    const banner = await main.textContent('[data-banner="whispering"]');
    assert.match(banner, /Dispatch/);
    assert.equal(await main.$('[data-banner="transmitting"]'), null);
  } finally {
    x('xdotool', 'keyup', 'F8');
  }
  await eventually(async () => (await whisperRoom(main))?.sending === false, 'the whisper ends');
  await main.waitForSelector('[data-banner="whispering"]', { state: 'detached' });

  await listener.click('[data-bar-button="whispers"]');
  const row = await listener.waitForSelector('[data-popover="whispers"] [data-popover-row]');
  assert.match(await row.textContent(), /Ana.*Patrol/);
  assert.deepEqual(
    control.whisperRequests().map(({ channelIds }) => channelIds),
    [['dispatch'], []],
  );
});
