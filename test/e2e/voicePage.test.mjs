// The voice page of the settings window for a signed-in member. In the desktop window, on a sound server of
// the test's own with a tone-hearing microphone: the device selects name the server's devices, the microphone
// test's meter moves and Stop ends it, and the speaker test reaches the speakers. The troubleshooting panel,
// mounted as on Windows, drives the host's real commands against stand-ins for "reg" and the sound panel on
// PATH. In Debian's Chromium with its fake media devices: the device lists and the meter.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  eventually,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
  storeSession,
  watchErrors,
} from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const bin = mkdtempSync(path.join(os.tmpdir(), 'corvane-voice-page-'));
const running = {};
let duckingDesk;

const reg = path.join(bin, 'reg');
const regLog = path.join(bin, 'reg.log');
const addExitCode = path.join(bin, 'add-exit-code');
const soundPanelStarted = path.join(bin, 'sound-panel-started');

// A "reg" that answers every query with the value 1 (other apps lowered) and ends an add with the code in
// `add-exit-code`; it writes each call's arguments, one a line, to `reg.log`.
function installReg() {
  writeFileSync(
    reg,
    [
      '#!/bin/sh',
      `printf '%s\\n' "$@" >> '${regLog}'`,
      'if [ "$1" = query ]; then',
      "  printf '\\r\\nHKEY_CURRENT_USER\\\\Software\\\\Microsoft\\\\Multimedia\\\\Audio\\r\\n    UserDuckingPreference    REG_DWORD    0x1\\r\\n'",
      '  exit 0',
      'fi',
      `exit "$(cat '${addExitCode}')"`,
      '',
    ].join('\n'),
  );
  chmodSync(reg, 0o755);
}

before(async () => {
  // The sound panel the host starts where there is no Windows one.
  writeFileSync(path.join(bin, 'pavucontrol'), `#!/bin/sh\ntouch '${soundPanelStarted}'\n`);
  chmodSync(path.join(bin, 'pavucontrol'), 0o755);
  duckingDesk = await buildTestBundle(path.join(here, 'duckingDesk/desk.tsx'), 'duckingDesk');
  running.sound = await startSoundServer({ sinks: ['speakers'], sineSources: ['tone'] });
  running.service = await startSuiteService();
  running.browser = await startBrowser({
    service: running.service,
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
    PATH: `${bin}:${process.env.PATH}`,
  });
});

beforeEach(() => running.service.control.reset());

after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
  running.sound?.stop();
  rmSync(bin, { recursive: true, force: true });
});

async function openVoicePage(page, base) {
  const token = running.service.control.addMember({ id: 'u1', name: 'Ana' });
  await page.goto(base + 'index.html');
  await storeSession(page, token, { 'tolvo-locale': 'en', 'tolvo-mic-consent': '1' });
  await page.reload();
  await page.locator('[data-view="desktop-layout"]').waitFor();
  await page.evaluate(() =>
    window.dispatchEvent(new CustomEvent('tolvo:open-settings', { detail: { tab: 'Voice & Video' } })),
  );
  const voicePage = page.locator('[data-page="voice"]');
  await voicePage.waitFor();
  return voicePage;
}

const optionLabels = (select) => select.locator('option').allTextContents();
const meterLevel = async (voicePage) =>
  Number(await voicePage.getByRole('meter', { name: 'Microphone level' }).getAttribute('aria-valuenow'));

// Waits until the meter shows a level above zero, then stops the test with Stop and sees it end.
async function meterMovesUntilStopped(voicePage) {
  await voicePage.getByRole('button', { name: 'Test Mic' }).click();
  await eventually(async () => (await meterLevel(voicePage)) > 0, 'the meter moving', { within: 60_000 });
  await voicePage.getByRole('button', { name: 'Stop' }).click();
  await voicePage.getByRole('button', { name: 'Test Mic' }).waitFor();
  assert.equal(await meterLevel(voicePage), 0);
}

test('the devices, the microphone test and the speaker test in the desktop window', async () => {
  const page = await running.app.pageOf('main');
  const errors = watchErrors(page);
  const voicePage = await openVoicePage(page, 'app://localhost/');
  const input = voicePage.getByRole('combobox', { name: 'Input device' });
  const output = voicePage.getByRole('combobox', { name: 'Output device' });
  await eventually(
    async () => (await optionLabels(input)).includes('Sine source at 440 Hz'),
    'the tone listed',
  );
  assert.ok((await optionLabels(input)).includes('Null Input'), 'the silent microphone is listed');
  assert.ok((await optionLabels(output)).includes('speakers'), 'the speakers are listed');

  // Nothing else plays on the speakers until the test's beeps.
  const speakers = running.sound.record('speakers');
  try {
    await voicePage.getByRole('button', { name: 'Test Speaker' }).click();
    await speakers.sound();
  } finally {
    speakers.stop();
  }

  await input.selectOption({ label: 'Sine source at 440 Hz' });
  await meterMovesUntilStopped(voicePage);
  // Signed out, so the member's next device is not asked to take over from this one.
  await page.evaluate(() => localStorage.clear());
  await page.goto('app://localhost/');
  assert.deepEqual(errors, []);
});

test('the devices and the meter in Debian Chromium with fake media devices', async () => {
  const page = await running.browser.context.newPage();
  const voicePage = await openVoicePage(page, running.browser.origin + '/');
  const input = voicePage.getByRole('combobox', { name: 'Input device' });
  await eventually(
    async () => (await optionLabels(input)).some((label) => /Fake/.test(label)),
    'fake inputs',
  );
  assert.ok(
    (await optionLabels(voicePage.getByRole('combobox', { name: 'Output device' }))).length > 0,
    'outputs listed',
  );
  await meterMovesUntilStopped(voicePage);
  // A browser shows the grey tip and no Windows box.
  await voicePage.getByText(/check your system's sound settings/).waitFor();
  assert.equal(await voicePage.getByText('Open Windows sound settings').count(), 0);
  assert.deepEqual(running.browser.errorsOf(page), []);
  await page.close();
});

test('the troubleshooting panel as on Windows drives the host commands', async () => {
  const page = await running.app.pageOf('main');
  const errors = watchErrors(page);
  // Signed out, so no toasts but the panel's own are shown.
  await page.evaluate(() => localStorage.clear());
  await page.goto('app://localhost/');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(() => localStorage.setItem('tolvo-locale', 'en'));
  await page.evaluate(duckingDesk);
  const desk = page.locator('#ducking-desk');
  const fix = desk.getByRole('button', { name: 'Stop lowering other apps' });
  const open = desk.getByRole('button', { name: 'Open Windows sound settings' });
  const off = desk.getByText('Off', { exact: true });
  const confirmFix = () =>
    page.getByRole('dialog').getByRole('button', { name: 'Stop lowering other apps' }).click();

  // Without "reg" the value is unknown: no chip, no fix, but the sound panel opens.
  await open.waitFor();
  await open.click();
  await eventually(() => existsSync(soundPanelStarted), 'the stand-in sound panel started');
  assert.deepEqual([await fix.count(), await off.count()], [0, 0]);

  installReg();
  writeFileSync(addExitCode, '0');
  await page.evaluate(() => window.duckingDesk.remount());
  await fix.click();
  await confirmFix();
  await off.waitFor();
  await desk.getByText(/won't lower other apps/).waitFor();
  assert.equal(await fix.count(), 0);
  const key = 'HKCU\\Software\\Microsoft\\Multimedia\\Audio';
  assert.deepEqual(readFileSync(regLog, 'utf8').trimEnd().split('\n'), [
    ...['query', key, '/v', 'UserDuckingPreference'],
    ...['add', key, '/v', 'UserDuckingPreference', '/t', 'REG_DWORD', '/d', '3', '/f'],
  ]);
  await page.getByText('Done. Windows will no longer lower other apps during calls.').waitFor();

  writeFileSync(addExitCode, '5');
  await page.evaluate(() => window.duckingDesk.remount());
  await fix.click();
  await confirmFix();
  await page.getByText("Couldn't change the Windows setting.", { exact: false }).waitFor();
  assert.equal(await fix.isEnabled(), true);
  assert.equal(await off.count(), 0);

  await page.evaluate(() => localStorage.clear());
  await page.goto('app://localhost/');
  assert.deepEqual(errors, []);
});
