// The mobile layout in Debian's Chromium emulating a phone (touch, a phone's user agent and screen) against the
// fake community service: a phone is sent to the mobile route and shows the tabs, the header and the voice panel
// upright and turned on its side; a new call of the map feed shows the alert card and buzzes; the language switch
// of the settings changes the texts, and the desktop version leads to the desktop layout.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, storeSession, useServiceAndBrowser } from './harness.mjs';
import { phoneContext, PORTRAIT } from './phone.mjs';

const LANDSCAPE = { width: 844, height: 390 };
const VIEW_MAP = String(1n << 27n);

const running = useServiceAndBrowser({ contextOptions: phoneContext });

// The phone's vibrations, noted where the test can read them.
function recordVibrations() {
  window.__vibrations = [];
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => {
      window.__vibrations.push(pattern);
      return true;
    },
  });
}

const box = async (locator) => {
  const found = await locator.boundingBox();
  assert.ok(found, 'the element is laid out');
  return found;
};

test('a phone signs in on the mobile route, alerts a new call, switches language and goes to the desktop', async () => {
  const control = running.service.control;
  control.setRoles([{ id: 'officer', name: 'Officer', position: 1, permissions: VIEW_MAP }]);
  const token = control.addMember({ id: 'u1', name: 'Ana' });
  control.setUserRoles('u1', ['officer']);
  const page = await running.browser.context.newPage();
  const errors = running.browser.errorsOf(page);
  await page.addInitScript(recordVibrations);
  await page.goto(running.browser.origin + '/images/overlay-preview-game.webp');
  await storeSession(page, token, {
    'tolvo-locale': 'en',
    'tolvo-mic-consent': '1',
  });
  await page.goto(running.browser.origin + '/index.html');

  // Upright: the header on top, then the page, the voice panel and the tab bar at the bottom.
  const layout = page.locator('[data-view="mobile-layout"]');
  await layout.waitFor();
  assert.equal(new URL(page.url()).pathname, '/mobile');
  assert.equal(await layout.getAttribute('data-orientation'), 'portrait');
  const tabs = page.locator('[data-view="mobile-tabs"]');
  await tabs.getByRole('tab', { name: 'Map' }).waitFor();
  assert.deepEqual(await tabs.getByRole('tab').allInnerTexts(), [
    'Channels',
    'Whispers',
    'Chat',
    'Map',
    'Calls',
  ]);
  assert.equal(await page.locator('[data-mobile-title]').innerText(), 'Channels');
  const transmit = page.getByRole('button', { name: 'Hold to talk' });
  await transmit.waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo-input-mode')), 'ptt');
  const header = await box(page.locator('[data-view="mobile-header"]'));
  const voice = await box(page.locator('[data-view="mobile-voice-panel"]'));
  let tabBar = await box(tabs);
  assert.ok(header.y < voice.y && voice.y < tabBar.y, 'header, voice panel and tabs stand top to bottom');
  assert.ok(Math.abs(tabBar.y + tabBar.height - PORTRAIT.height) < 1, 'the tab bar is at the bottom');

  // On its side: the tabs in a column at the left, the voice panel a column of 148 px at the right.
  await page.setViewportSize(LANDSCAPE);
  await page.locator('[data-view="mobile-layout"][data-orientation="landscape"]').waitFor();
  tabBar = await box(tabs);
  const voiceColumn = await box(page.locator('[data-view="mobile-voice-panel"]'));
  const sideHeader = await box(page.locator('[data-view="mobile-header"]'));
  assert.equal(tabBar.x, 0);
  assert.ok(tabBar.height > LANDSCAPE.height - 2, 'the tabs fill the left column');
  assert.equal(Math.round(voiceColumn.width), 148);
  assert.ok(
    Math.abs(voiceColumn.x + voiceColumn.width - LANDSCAPE.width) < 1,
    'the voice column is at the right',
  );
  assert.ok(sideHeader.x >= tabBar.width - 1 && sideHeader.x + sideHeader.width <= voiceColumn.x + 1);
  assert.equal(Math.round(sideHeader.height), 48);
  await page.setViewportSize(PORTRAIT);

  // A call that starts once the alerts listen to the map feed: its card shows and the phone buzzes.
  await eventually(
    () => control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
    'the call alerts subscribe to the map feed',
  );
  control.pushMap({
    alarms: [
      {
        CallNumber: 41,
        Team: 'all',
        Description: 'Pothole',
        StartedAt: Date.now() / 1000 + 1,
      },
    ],
  });
  const card = page.locator('[data-view="mobile-call-alert"]');
  await card.waitFor();
  assert.match(await card.innerText(), /New call · #41[\s\S]*Bache en la carretera/);
  assert.deepEqual(await page.evaluate(() => window.__vibrations), [[120, 60, 120]]);
  await card.tap();
  await card.waitFor({ state: 'detached' });
  assert.equal(await page.locator('[data-mobile-title]').innerText(), 'Calls');
  await page.locator('[data-mobile-call="41"]').waitFor();

  // The settings in Spanish, then the desktop layout for good.
  await page.getByRole('button', { name: 'Settings' }).tap();
  await page.getByRole('radio', { name: 'Español' }).tap();
  await page.locator('[data-mobile-title]', { hasText: 'Ajustes' }).waitFor();
  await tabs.getByRole('tab', { name: 'Canales' }).waitFor();
  await page.getByRole('button', { name: 'Usar la versión de escritorio' }).tap();
  await page.locator('[data-view="desktop-layout"]').waitFor();
  assert.equal(new URL(page.url()).pathname, '/');
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo-force-desktop')), '1');
  assert.deepEqual(errors, []);
  await page.close();
});
