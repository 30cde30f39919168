// The sound page of the settings window for a signed-in member. In the desktop window, on a sound server of
// the test's own: a mixer preview and an event's test reach the speakers, a WAV chosen through the file
// input becomes the event's sound (marked "Custom", its test plays it) and stays after a reload, and Reset
// removes it. In Debian's Chromium the same file choice and reset.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { openSettings, openSignedIn, placesOf, startSoundServer, useBothPlaces } from './harness.mjs';

const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-sound-page-'));
let sound;
// Started before the program, which plays through it.
before(async () => {
  sound = await startSoundServer({ sinks: ['speakers'] });
});
const running = useBothPlaces({
  appEnv: () => ({ PULSE_SERVER: sound.server }),
});
after(() => {
  sound?.stop();
  rmSync(folder, { recursive: true, force: true });
});

// Half a second of a 1 kHz tone, as a WAV file made with ffmpeg.
function makeTone() {
  const file = path.join(folder, 'beep.wav');
  const made = spawnSync(
    'ffmpeg',
    ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=1000:duration=0.5', '-ac', '1', file],
    { timeout: 60_000 },
  );
  assert.equal(made.status, 0, String(made.stderr));
  return file;
}

const signedIn = (place) => openSignedIn(running, place, { id: 'u1', name: 'Ana' });

async function openSoundPage(page) {
  await openSettings(page, { tab: 'Sounds' });
  const soundPage = page.locator('[data-page="sound"]');
  await soundPage.getByRole('button', { name: 'Advanced (20)' }).click();
  return soundPage;
}

// Resolves once `act` makes the speakers sound.
async function heardOnSpeakers(act) {
  const recording = sound.record('speakers');
  try {
    await act();
    await recording.sound();
  } finally {
    recording.stop();
  }
}

// A browser without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

for (const place of placesOf(running)) {
  test('a chosen sound becomes the event sound until reset in ' + place.name, async () => {
    const { page, errors, base } = await signedIn(place);
    const desktop = base.startsWith('app://');
    let soundPage = await openSoundPage(page);
    const tap = () => soundPage.locator('[data-sound-event="tap"]');

    if (desktop) {
      await heardOnSpeakers(() => soundPage.getByRole('button', { name: 'Preview QRR alarm' }).click());
      await heardOnSpeakers(() =>
        soundPage.locator('[data-sound-event="moved"]').getByRole('button', { name: 'Test' }).click(),
      );
    }

    await tap().locator('input[type="file"]').setInputFiles(makeTone());
    await tap().getByText('Custom', { exact: true }).waitFor();
    if (desktop) await heardOnSpeakers(() => tap().getByRole('button', { name: 'Test' }).click());

    await page.reload();
    await page.locator('[data-view="desktop-layout"]').waitFor();
    soundPage = await openSoundPage(page);
    await tap().getByText('Custom', { exact: true }).waitFor();
    await tap().getByRole('button', { name: 'Reset to pack default' }).click();
    await tap().getByText('Custom', { exact: true }).waitFor({ state: 'detached' });
    assert.equal(await tap().getByRole('button', { name: 'Reset to pack default' }).isDisabled(), true);

    await page.evaluate(() => localStorage.clear());
    if (desktop) await page.goto(base + 'index.html');
    else await page.close();
    assert.deepEqual(unexpected(errors), []);
  });
}
