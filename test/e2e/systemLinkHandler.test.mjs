// The sign-in's way back through the system itself, on a bare X session with no desktop environment (Debian's
// xdg-open then runs in its generic mode), as root where the suites run as root: the program registers its
// "tolvo" desktop entry at start; Debian's own xdg-open opens the sign-in page with the handler registered for
// http and, given the link the hand-back page carries, starts the program from that entry, which hands the link
// to the running one. Nothing stands in for xdg-open. The browser's own path runs too: Debian's Chromium (on the
// test's display, its profile allowing "tolvo" links from the service) follows the pages and hands the link to
// xdg-open itself.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import {
  corvaneBinary,
  eventually,
  followHandOff,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
  watchErrors,
} from './harness.mjs';

const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-links-'));
const opened = path.join(folder, 'opened');
const browserPid = path.join(folder, 'browser.pid');
const handlerEntry = 'corvane-test-browser.desktop';
// What names a desktop environment to xdg-open; none is set, so it takes its generic mode.
const desktopVariables = [
  'XDG_CURRENT_DESKTOP',
  'DESKTOP_SESSION',
  'KDE_FULL_SESSION',
  'GNOME_DESKTOP_SESSION_ID',
  'MATE_DESKTOP_SESSION_ID',
  'LXQT_SESSION_CONFIG',
  'DESKTOP',
  'BROWSER',
];

let service;
let display;
let app;
let page;
let errors;
let handlerFile;

// The program the system opens http addresses with, as its desktop entry says.
function handleHttpWith(script) {
  const program = path.join(folder, 'browser');
  writeFileSync(program, '#!/bin/sh\n' + script + '\n', { mode: 0o755 });
  writeFileSync(
    handlerFile,
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${program} %u\nMimeType=x-scheme-handler/http;\n`,
  );
}

before(async () => {
  service = await startSuiteService();
  display = await startDisplay();
  const cleared = Object.fromEntries(desktopVariables.map((name) => [name, '']));
  app = await startCorvaneAgainst(service, display.display, cleared, (configHome) => {
    mkdirSync(path.join(configHome, 'data', 'applications'), {
      recursive: true,
    });
    handlerFile = path.join(configHome, 'data', 'applications', handlerEntry);
    writeFileSync(
      path.join(configHome, 'mimeapps.list'),
      `[Default Applications]\nx-scheme-handler/http=${handlerEntry}\n`,
    );
  });
  page = await app.pageOf('main');
  errors = watchErrors(page);
});
after(async () => {
  if (existsSync(browserPid)) {
    try {
      process.kill(Number(readFileSync(browserPid, 'utf8')), 'SIGTERM');
    } catch {
      // already gone
    }
  }
  await app?.stop();
  await display?.stop();
  await service?.stop();
  rmSync(folder, { recursive: true, force: true });
});
beforeEach(async () => {
  service.control.reset();
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector('[data-view="login"]');
});

const openedAddresses = () =>
  existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];

// Debian's xdg-open with the program's own environment; answers its exit code and what it said.
const xdgOpen = (address) =>
  new Promise((resolve) => {
    execFile(
      '/usr/bin/xdg-open',
      [address],
      {
        env: {
          ...app.env,
          QTWEBENGINE_REMOTE_DEBUGGING: '',
          XDG_UTILS_DEBUG_LEVEL: '2',
        },
        timeout: 60_000,
      },
      (error, stdout, stderr) =>
        resolve({
          code: error ? (error.code ?? error.signal) : 0,
          said: stderr,
        }),
    );
  });

test('the desktop entry names the program bare, and xdg-open without a desktop environment hands the link back', async () => {
  const entry = readFileSync(
    path.join(app.configHome, 'data', 'applications', 'com.velqur5a.nimbra-app-tolvo.desktop'),
    'utf8',
  );
  assert.match(entry, new RegExp(`^Exec=${corvaneBinary.replace(/[.+]/g, '\\$&')} %u$`, 'm'));

  handleHttpWith(`printf '%s\\n' "$1" >> '${opened}'`);
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  const address = await eventually(
    () => openedAddresses()[0],
    'xdg-open to hand the sign-in page to the browser',
  );
  assert.ok(address.startsWith(service.origin + '/fake-provider/discord/authorize?'), address);

  const link = await followHandOff(await fetch(address, { redirect: 'manual' }));
  const { code, said } = await xdgOpen(link);
  assert.match(said, /Selected DE generic/);
  assert.equal(code, 0, said);
  await page.waitForSelector('[data-view="application"]', { timeout: 60_000 });
  assert.ok(await page.evaluate(() => localStorage.getItem('tolvo.session-token')));
  assert.deepEqual(errors.splice(0), []);
});

test("in Debian's Chromium the hand-back page gives the link to xdg-open, which signs the program in", async () => {
  const profile = path.join(folder, 'profile');
  mkdirSync(path.join(profile, 'Default'), { recursive: true });
  // The member's earlier "always allow" of the browser's question for links of the service's pages.
  writeFileSync(
    path.join(profile, 'Default', 'Preferences'),
    JSON.stringify({
      protocol_handler: {
        allowed_origin_protocol_pairs: { [service.origin]: { tolvo: true } },
      },
    }),
  );
  const root = process.getuid && process.getuid() === 0 ? '--no-sandbox' : '';
  handleHttpWith(
    `echo $$ > '${browserPid}'\nexec /usr/bin/chromium ${root} --user-data-dir='${profile}' --no-first-run ` +
      `--no-default-browser-check --disable-gpu --password-store=basic "$1" > '${folder}/chromium.log' 2>&1`,
  );
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  await page.waitForSelector('[data-view="application"]', { timeout: 60_000 }).catch((error) => {
    const log = path.join(folder, 'chromium.log');
    throw new Error(
      error.message +
        '\n--- Chromium ---\n' +
        (existsSync(log) ? readFileSync(log, 'utf8').slice(-4000) : ''),
    );
  });
  assert.ok(await page.evaluate(() => localStorage.getItem('tolvo.session-token')));
  assert.deepEqual(errors.splice(0), []);
});

test('the link pasted by hand into the sign-in screen, written with a slash after its name, signs in', async () => {
  handleHttpWith(`printf '%s\\n' "$1" >> '${opened}'`);
  const before = openedAddresses().length;
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  const address = await eventually(() => openedAddresses()[before], 'the sign-in page handed to the browser');
  const link = await followHandOff(await fetch(address, { redirect: 'manual' }));
  assert.match(link, /^tolvo:\/\/auth\?/);
  await page.getByLabel('pega aquí el enlace').fill(link.replace('tolvo://auth?', 'tolvo://auth/?'));
  await page.getByRole('button', { name: 'Usar enlace' }).click();
  await page.waitForSelector('[data-view="application"]', { timeout: 60_000 });
  assert.ok(await page.evaluate(() => localStorage.getItem('tolvo.session-token')));
  assert.deepEqual(errors.splice(0), []);
});
