// What another member wrote or a failing service cannot throw a member out of the desktop window: the channel's
// system message, nested 400 quotes deep, shows beside the sidebar with its deeper levels as text. And a member
// talking in a channel while the community service is gone for 30 s: nothing listens on its port, the access
// checks and the realtime socket fail, and the member stays in the channel's room on the room server with the
// microphone published and live; when the service is back the chat socket comes back and the member is still
// there, her own row ringed as she talks. An answer that refuses closes the application, and one that lets the
// member in again takes them back to the channel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { channelRecord } from '../service/routes/channels.mjs';
import {
  desktopTools,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  storeSession,
} from './harness.mjs';
import { roomsAppEnv, startServiceWithRooms } from './roomService.mjs';

const running = {};
const { eventually } = desktopTools(running);
const OUTAGE_MS = 30_000;
const DEEP_QUOTE = '> '.repeat(400) + 'x';
const OWN_ROW = '#channel-item-dispatch + [data-member-row="u1"]';

before(async () => {
  running.sound = await startSoundServer({
    sinks: ['speakers'],
    sineSources: ['tone'],
  });
  Object.assign(running, await startServiceWithRooms());
  running.service.control.setChannels(
    [
      {
        id: 'police',
        name: 'Police',
        icon: null,
        color: 0,
        parentId: null,
        position: 0,
      },
    ],
    [
      channelRecord({
        id: 'dispatch',
        name: 'Dispatch',
        categoryId: 'police',
        position: 0,
        systemMessage: DEEP_QUOTE,
      }),
    ],
  );
  running.token = running.service.control.setMember({ id: 'u1', name: 'Ana' });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
    ...roomsAppEnv,
  });
});

after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
  await running.rooms?.stop();
  running.sound?.stop();
});

// Whether the member is in the channel's room on the room server with a microphone published and not muted.
const inChannel = () => {
  const member = running.rooms.rooms.get('channel-dispatch')?.participants.get('u1');
  return !!member && [...member.published.values()].some((track) => !track.info.muted);
};

test('a deep system message and a 30 s outage under a talking member leave the member in the channel', async () => {
  const { control } = running.service;
  const page = await running.app.pageOf('main');
  await page.waitForSelector('[data-view="main"]');
  await storeSession(page, running.token, {
    'tolvo-locale': 'en',
    'tolvo-mic-consent': '1',
    'tolvo-input-mode': 'vad',
  });
  await page.reload();
  await page.waitForSelector('[data-view="channel-sidebar"] #channel-item-dispatch', { timeout: 60_000 });
  await page.click('[data-view="channel-sidebar"] #channel-item-dispatch');
  await eventually(inChannel, 'the member talks in the channel');
  // Her own row rings while she talks.
  await page.waitForSelector(`${OWN_ROW}[data-speaking]`, { timeout: 60_000 });

  // The system message came with the join: quotes as deep as the page draws them, then the rest as text.
  const message = await page.waitForSelector('[data-channel-system]', { timeout: 60_000 });
  assert.deepEqual(
    await message.evaluate((element) => {
      const quotes = [...element.querySelectorAll('blockquote')];
      return {
        quotes: quotes.length,
        text: quotes.find((quote) => !quote.querySelector('blockquote'))?.textContent,
      };
    }),
    { quotes: 16, text: '> '.repeat(400 - 16) + 'x' },
  );
  assert.equal(await page.locator('[data-view="channel-sidebar"] #channel-item-dispatch').count(), 1);
  assert.equal(await page.locator('[data-region-failed]').count(), 0);

  await running.service.pause();
  // The outage lasts its 30 s on the wall clock, as a real one would; what is checked afterwards does not
  // depend on how the page's timers fell inside it.
  await sleep(OUTAGE_MS);
  const during = await page.evaluate(() => ({
    application: !!document.querySelector('[data-view="application"]'),
    restricted: !!document.querySelector('[data-view="restricted"]'),
  }));
  assert.deepEqual(during, { application: true, restricted: false });
  assert.equal(inChannel(), true);

  await running.service.resume();
  await eventually(
    () => control.connections().some((connection) => connection.active && connection.userId === 'u1'),
    'the realtime socket comes back',
  );
  assert.equal(inChannel(), true);
  await page.waitForSelector(`${OWN_ROW}[data-speaking]`, { timeout: 60_000 });
  assert.equal(await page.locator('[data-view="restricted"]').count(), 0);

  control.setAccess({ allowed: false });
  await page.waitForSelector('[data-view="restricted"]', { timeout: 60_000 });
  control.setAccess({ allowed: true });
  await eventually(inChannel, 'the member is back in the channel they were in');
  await page.waitForSelector(OWN_ROW);
});
