// The sign-in of a browser page, in Debian's Chromium against the fake
// community service: the page goes to the provider, comes back signed in by
// the service's cookie, stays signed in across a reload, and each way out of
// the gates ends the session.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from '../service/service.mjs';
import { startBrowser } from './harness.mjs';

let service;
let browser;
before(async () => {
  service = await startService();
  browser = await startBrowser({ service });
});
after(async () => {
  await browser?.stop();
  await service?.stop();
});
beforeEach(() => service.control.reset());

// The answers of the session checks after a reload; with no session, all four
// checks at start run within about a second and find nothing.
async function sessionChecksAfterReload(page) {
  const answers = [];
  const record = (response) =>
    response.url().endsWith('/api/auth/get-session') && answers.push(response.json());
  page.on('response', record);
  await page.reload();
  await page.waitForTimeout(2_000);
  page.off('response', record);
  return Promise.all(answers);
}

const sessionCookieOf = async (context) =>
  (await context.cookies()).find((cookie) => cookie.name === 'better-auth.session_token');

async function signInThroughProvider(page) {
  await page.goto(browser.origin + '/index.html');
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  // The provider page sends the browser back to where the sign-in started.
  await page.waitForURL(browser.origin + '/');
}

test('the provider page signs the page in by the service cookie, which lasts across a reload', async () => {
  const page = await browser.context.newPage();
  const errors = browser.errorsOf(page);
  await signInThroughProvider(page);
  await page.waitForSelector('[data-view="application"]');
  // A page signed in by the cookie keeps no token of its own.
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo.session-token')), null);
  assert.equal((await sessionCookieOf(browser.context)).httpOnly, true);

  await page.reload();
  await page.waitForSelector('[data-view="application"]');
  assert.deepEqual(errors, []);
  await page.close();
});

for (const [gate, leave, button] of [
  ['restricted', { allowed: false }, 'Cerrar sesión'],
  ['legal-gate', { currentLegalVersion: '2' }, 'No acepto, cerrar sesión'],
]) {
  test(`"${button}" on the ${gate} screen ends the session at the service`, async () => {
    const page = await browser.context.newPage();
    const errors = browser.errorsOf(page);
    service.control.setAccess(leave);
    await signInThroughProvider(page);
    await page.waitForSelector(`[data-view="${gate}"]`);
    const { name, value } = await sessionCookieOf(browser.context);
    await page.getByRole('button', { name: button, exact: true }).click();
    await page.waitForSelector('[data-view="login"]');
    assert.equal(await sessionCookieOf(browser.context), undefined);
    const known = await fetch(service.origin + '/api/auth/get-session', {
      headers: { cookie: `${name}=${value}` },
    });
    assert.equal(await known.json(), null);
    // Nothing signs the page in again.
    assert.deepEqual(await sessionChecksAfterReload(page), [null, null, null, null]);
    assert.equal(await page.locator('[data-view="login"]').count(), 1);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
