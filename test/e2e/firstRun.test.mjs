// A new member's first minutes in the desktop window under Xvfb: signed in without a linked Roblox account
// and never asked for the microphone, she meets the account link alone, every other settings page locked.
// The link made (through a stand-in system browser and the "tolvo:" link back), the microphone question the
// program held back comes over settings that are now hers to close; once allowed, she joins a channel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import {
  desktopTools,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
  storeSession,
} from './harness.mjs';
import { followToDeepLink, standInSystemBrowser } from './systemBrowser.mjs';

const running = {};
const { eventually } = desktopTools(running);
const systemBrowser = standInSystemBrowser();

before(async () => {
  running.sound = await startSoundServer({ sinks: ['speakers'], sineSources: ['tone'] });
  running.service = await startSuiteService({ rooms: 'memory' });
  running.service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channelRecord({ id: 'dispatch', name: 'Dispatch', categoryId: 'police', position: 0 })],
  );
  running.token = running.service.control.addMember({ id: 'u1', name: 'Ana', robloxLinked: false });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
    PATH: systemBrowser.path,
  });
});

after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
  running.sound?.stop();
  systemBrowser.remove();
});

const inChannel = (page) =>
  page.evaluate(() => globalThis.corvaneMemoryRooms?.channelRoom()?.state() === 'connected');

test('the account link first and alone, then the microphone question, and the settings unlock', async () => {
  const page = await running.app.pageOf('main');
  await page.waitForSelector('[data-view="main"]');
  await storeSession(page, running.token, { 'tolvo-locale': 'en' });
  await page.reload();

  const roblox = page.getByRole('group', { name: 'Roblox' });
  await roblox.getByText('Not Linked').waitFor({ timeout: 60_000 });
  await page.getByText('You must link your Roblox account to continue').waitFor();
  const pages = page.getByRole('tablist', { name: 'Settings sections' }).first();
  assert.equal(await pages.getByRole('tab', { name: 'Voice' }).isDisabled(), true);
  // Escape leaves them where they are.
  await page.keyboard.press('Escape');
  await roblox.getByText('Not Linked').waitFor();
  const microphoneQuestion = page.getByRole('dialog', { name: 'Microphone Access' });
  assert.equal(await microphoneQuestion.count(), 0);

  const asked = systemBrowser.openedAddresses().length;
  await roblox.getByRole('button', { name: 'Link Account' }).click();
  const askedAgain = () => systemBrowser.openedAddresses().length > asked;
  await eventually(askedAgain, 'the system browser asked to open the link');
  const link = await followToDeepLink(systemBrowser.openedAddresses()[asked]);
  assert.equal(await running.app.again([link]), 0);
  await roblox.getByText('Linked', { exact: true }).waitFor({ timeout: 60_000 });

  // Then, and only then, the microphone question the program asked at its start, over the unlocked settings.
  // The click lands only on a button nothing covers.
  await microphoneQuestion.waitFor({ timeout: 60_000 });
  await microphoneQuestion.getByRole('button', { name: 'Allow microphone' }).click();
  await microphoneQuestion.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo-mic-consent')), '1');

  // Unlocked without a restart: every page may be opened, and the settings closed.
  assert.equal(await pages.getByRole('tab', { name: 'Voice' }).isDisabled(), false);
  assert.equal(await page.getByText('You must link your Roblox account to continue').count(), 0);
  await page.keyboard.press('Escape');
  await roblox.waitFor({ state: 'detached', timeout: 60_000 });

  await page.click('[data-view="channel-sidebar"] #channel-item-dispatch');
  await eventually(() => inChannel(page), 'the member in the channel');
  assert.equal(await microphoneQuestion.count(), 0);
});
