// The sign-in of a browser page, in Debian's Chromium against the fake
// community service: the page goes to the provider, comes back signed in by
// the service's cookie, stays signed in across a reload, and each way out of
// the gates ends the session.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, useServiceAndBrowser } from './harness.mjs';

const running = useServiceAndBrowser();

// The answers of the four session checks a page makes at start, after a reload.
async function sessionChecksAfterReload(page) {
  const answers = [];
  const record = (response) =>
    response.url().endsWith('/api/auth/get-session') && answers.push(response.json());
  page.on('response', record);
  await page.reload();
  await eventually(() => answers.length >= 4, 'the four session checks');
  page.off('response', record);
  return Promise.all(answers);
}

const sessionCookieOf = async (context) =>
  (await context.cookies()).find((cookie) => cookie.name === 'better-auth.session_token');

async function signInThroughProvider(page) {
  await page.goto(running.browser.origin + '/index.html');
  await page.getByRole('button', { name: 'Continuar con Discord' }).click();
  // The provider page sends the browser back to where the sign-in started.
  await page.waitForURL(running.browser.origin + '/');
}

test('the provider page signs the page in by the service cookie, which lasts across a reload', async () => {
  const page = await running.browser.context.newPage();
  const errors = running.browser.errorsOf(page);
  await signInThroughProvider(page);
  await page.waitForSelector('[data-view="application"]');
  // A page signed in by the cookie keeps no token of its own.
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo.session-token')), null);
  assert.equal((await sessionCookieOf(running.browser.context)).httpOnly, true);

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
    const page = await running.browser.context.newPage();
    const errors = running.browser.errorsOf(page);
    running.service.control.setAccess(leave);
    await signInThroughProvider(page);
    await page.waitForSelector(`[data-view="${gate}"]`);
    const { name, value } = await sessionCookieOf(running.browser.context);
    await page.getByRole('button', { name: button, exact: true }).click();
    await page.waitForSelector('[data-view="login"]');
    assert.equal(await sessionCookieOf(running.browser.context), undefined);
    const known = await fetch(running.service.origin + '/api/auth/get-session', {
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
