// A run that does not end through the exit path leaves "session.json"; the
// next start reports it when our program's crash report is there.
import assert from 'node:assert/strict';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { appConfigFolder, startApp, startDisplay } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = path.join(root, 'build/release/host/corvane');
const reported = 'Previous session ended unexpectedly: exception c0000005 in corvane';
let display;
let saved;

before(async () => {
  display = await startDisplay();
  saved = mkdtempSync(path.join(os.tmpdir(), 'corvane-session-'));
});

after(async () => {
  await display?.stop();
  rmSync(saved, { recursive: true, force: true });
});

// A crash report as Windows Error Reporting writes it, in UTF-16.
function crashReports() {
  const base = mkdtempSync(path.join(os.tmpdir(), 'corvane-wer-'));
  const entry = path.join(base, 'Microsoft', 'Windows', 'WER', 'ReportArchive', 'AppCrash_corvane_4f2a');
  mkdirSync(entry, { recursive: true });
  const text =
    'Sig[0].Name=Exception Code\r\nSig[0].Value=c0000005\r\nSig[1].Name=Fault Module Name\r\nSig[1].Value=corvane\r\n';
  writeFileSync(
    path.join(entry, 'Report.wer'),
    Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]),
  );
  return base;
}

// Starts with the marker the crashed run left behind.
const startAfterCrash = (env = {}) =>
  startApp({
    binary,
    display: display.display,
    env,
    prepare: (configHome) => {
      mkdirSync(appConfigFolder(configHome), { recursive: true });
      copyFileSync(path.join(saved, 'session.json'), path.join(appConfigFolder(configHome), 'session.json'));
    },
  });

test('a killed run leaves its heartbeat behind', async () => {
  const app = await startApp({ binary, display: display.display });
  await app.pageOf('main');
  const marker = path.join(appConfigFolder(app.configHome), 'session.json');
  const heartbeat = JSON.parse(readFileSync(marker, 'utf8'));
  assert.equal(heartbeat.version, '0.57.0');
  assert.equal(heartbeat.os, 'linux');
  await app.crash();
  copyFileSync(marker, path.join(saved, 'session.json'));
  rmSync(app.configHome, { recursive: true, force: true });
});

test('the next start reports it when a matching crash report exists', async () => {
  const reports = crashReports();
  const app = await startAfterCrash({ LOCALAPPDATA: reports });
  await app.pageOf('main');
  assert.ok(app.output().includes(reported), app.output());
  await app.stop();
  rmSync(reports, { recursive: true, force: true });
});

test('and stays quiet without one', async () => {
  const app = await startAfterCrash();
  await app.pageOf('main');
  assert.ok(!app.output().includes('Previous session ended unexpectedly'));
  await app.stop();
});

test('SIGTERM quits the orderly way: the marker goes and the window state is saved', async () => {
  const app = await startApp({ binary, display: display.display });
  await app.pageOf('main');
  const marker = path.join(appConfigFolder(app.configHome), 'session.json');
  const windowState = path.join(appConfigFolder(app.configHome), '.window-state.json');
  assert.ok(existsSync(marker));
  process.kill(app.pid, 'SIGTERM');
  const code = await Promise.race([
    app.exited,
    new Promise((resolve) => setTimeout(() => resolve('running'), 60_000)),
  ]);
  try {
    assert.equal(code, 0, app.output());
    assert.ok(!existsSync(marker));
    assert.ok(JSON.parse(readFileSync(windowState, 'utf8')).main);
  } finally {
    await app.stop();
  }
});
