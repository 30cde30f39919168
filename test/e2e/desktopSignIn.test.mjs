// The sign-in of the desktop window against the fake community service. The
// window opens the sign-in in the system browser; here a stand-in `xdg-open`
// first on PATH only writes the address down, and the test walks the pages
// with fetch as the browser would. The "tolvo:" link they end with comes
// back as the system delivers it: a second start of the program.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { followHandOff, startCorvaneAgainst, startDisplay, startSuiteService, watchErrors } from './harness.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let service;
let display;
let app;
let page;
let errors;
const systemBrowser = mkdtempSync(path.join(os.tmpdir(), 'corvane-browser-'));
const opened = path.join(systemBrowser, 'opened');

before(async () => {
  writeFileSync(path.join(systemBrowser, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(path.join(systemBrowser, 'xdg-open'), 0o755);
  service = await startSuiteService();
  display = await startDisplay();
  app = await startCorvaneAgainst(service, display.display, { PATH: `${systemBrowser}:${process.env.PATH}` });
  page = await app.pageOf('main');
  errors = watchErrors(page);
});
after(async () => {
  await app?.stop();
  await display?.stop();
  await service?.stop();
  rmSync(systemBrowser, { recursive: true, force: true });
});
beforeEach(async () => {
  service.control.reset();
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector('[data-view="login"]');
});

const openedAddresses = () =>
  existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];

// Clicks the sign-in button; answers the address the system browser was given.
async function startSignIn() {
  const before = openedAddresses().length;
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  const deadline = Date.now() + 10_000;
  while (openedAddresses().length === before) {
    if (Date.now() > deadline) throw new Error('the system browser was not asked to open anything');
    await sleep(50);
  }
  return openedAddresses()[before];
}

// Follows the provider page and the hand-off page as the browser would; answers the link they end with.
const followInBrowser = async (address) => followHandOff(await fetch(address, { redirect: 'manual' }));

const storedToken = () => page.evaluate(() => localStorage.getItem('tolvo.session-token'));
const sessionOfToken = async (token) =>
  (
    await fetch(service.origin + '/api/auth/get-session', { headers: { authorization: 'Bearer ' + token } })
  ).json();

test('the link back from the system browser stores the session token; signing out forgets it', async () => {
  const address = await startSignIn();
  assert.ok(address.startsWith(service.origin + '/fake-provider/discord/authorize?'), address);
  await page.getByText('Termina de iniciar sesión en la ventana del navegador').waitFor();
  const link = await followInBrowser(address);
  const [pending] = await page.evaluate(() => JSON.parse(localStorage.getItem('tolvo.pending-login')));
  assert.equal(new URL(link).searchParams.get('nonce'), pending.nonce);

  assert.equal(await app.again([link]), 0);
  await page.waitForSelector('[data-view="application"]');
  const token = await storedToken();
  assert.equal((await sessionOfToken(token)).user.name, 'Test Member');
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo.pending-login')), null);

  service.control.setAccess({ allowed: false });
  await page.evaluate(() => window.dispatchEvent(new Event('tolvo:me-updated')));
  await page.getByRole('button', { name: 'Cerrar sesión', exact: true }).click();
  await page.waitForSelector('[data-view="login"]');
  assert.equal(await storedToken(), null);
  assert.equal(await sessionOfToken(token), null);
  assert.deepEqual(errors.splice(0), []);
});

for (const [kind, stale] of [
  [
    'names an attempt this window never made',
    async (link) => {
      link.searchParams.set('nonce', crypto.randomUUID());
      return link;
    },
  ],
  [
    'belongs to an attempt given up',
    async (link) => {
      await page.getByRole('button', { name: 'Cancelar' }).click();
      await startSignIn();
      return link;
    },
  ],
]) {
  test(`a link that ${kind} is refused as stale`, async () => {
    const link = await stale(new URL(await followInBrowser(await startSignIn())));
    assert.equal(await app.again([link.toString()]), 0);
    await page
      .getByRole('alert')
      .getByText('Ese enlace de inicio de sesión ha caducado o era de un intento anterior.')
      .waitFor();
    assert.equal(await storedToken(), null);
    assert.equal(await page.locator('[data-view="login"]').count(), 1);
    assert.deepEqual(errors.splice(0), []);
  });
}
