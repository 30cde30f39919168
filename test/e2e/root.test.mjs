// The root view in both places the bundle runs, Debian's Chromium and the
// desktop window, against the fake community service: each page boots
// without an error, picks its view from its query string, and the main view
// follows the session the service knows.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { eventually, placesOf, startIngest, storeSession, useBothPlaces } from './harness.mjs';

let ingest;
before(async () => (ingest = await startIngest()));
after(() => ingest?.close());
// Reports on, so that the pages' service calls carry trace headers as they do outside the tests.
const running = useBothPlaces({
  appEnv: () => ({ SENTRY_DSN: `http://0123456789abcdef@localhost:${ingest.port}/1` }),
});

const visit = ({ page, base }, address) => page.goto(base + address);

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    test('the main page boots without an error into the login place when nobody is signed in', async () => {
      const opened = await place.open();
      await visit(opened, 'index.html');
      await opened.page.waitForSelector('[data-view="main"] [data-view="login"]');
      assert.equal(await opened.page.evaluate(() => document.documentElement.lang), 'es');
      assert.deepEqual(opened.errors, []);
    });

    test('a session the service knows signs the page in on load, and its access answer picks the gate', async () => {
      const opened = await place.open();
      const token = running.service.control.setMember({ id: 'member-1', name: 'Ana' });
      await visit(opened, 'index.html');
      await opened.page.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
      await opened.page.reload();
      await opened.page.waitForSelector('[data-view="application"]');
      // Each change of the access answer shows at the next check; a change of the account asks at once.
      const recheck = () => opened.page.evaluate(() => window.dispatchEvent(new Event('tolvo:me-updated')));
      for (const [change, view] of [
        [() => running.service.control.setAccess({ acceptedLegalVersion: '0' }), 'legal-gate'],
        [
          () => running.service.control.setAccess({ acceptedLegalVersion: '1', allowed: false }),
          'restricted',
        ],
        [() => running.service.control.setAccess({ allowed: true }), 'application'],
      ]) {
        change();
        await recheck();
        await opened.page.waitForSelector(`[data-view="${view}"]`);
      }
      assert.deepEqual(opened.errors, []);
      // Only an answer restricts: a failed check keeps the member in, and the page logs only the failed request.
      running.service.control.refuse('GET', '/access', 500);
      await recheck();
      await eventually(() => opened.errors.length > 0, 'the failed check to be logged');
      assert.equal(await opened.page.locator('[data-view="application"]').count(), 1);
      running.service.control.allow('GET', '/access');
      assert.match(opened.errors.splice(0).join('\n'), /^(?:.*status of 500 \(Internal Server Error\)\n?)+$/);
      // Once the service forgets it, the next load finds no session.
      running.service.control.setMember(null);
      await opened.page.reload();
      await opened.page.waitForSelector('[data-view="login"]');
      await opened.page.evaluate(() => localStorage.clear());
      // What the page asked with the forgotten session, before or at the load, may be refused, and on a busy
      // machine a request the page had not yet had answered when the reload cut it fails in the page being left
      // ("Failed to fetch", the service being up); a store that loads its own data says which request was
      // refused ("failed (401)"); nothing else logs.
      const refusedOrCut = /status of 401 \(Unauthorized\)|failed \(401\)|TypeError: Failed to fetch/;
      assert.deepEqual(opened.errors.filter((error) => !refusedOrCut.test(error)), []);
    });

    test('the realtime socket greets a signed-in page and brings what the service pushes', async () => {
      const opened = await place.open();
      const token = running.service.control.setMember({ id: 'member-2', name: 'Bo' });
      await visit(opened, 'index.html');
      const address = opened.service.replace(/^http/, 'ws') + '/ws/chat?platform=web&token=' + token;
      await opened.page.evaluate((address) => {
        window.received = [];
        window.socket = new WebSocket(address);
        window.socket.onmessage = (event) => window.received.push(JSON.parse(event.data).t);
      }, address);
      await opened.page.waitForFunction(() => window.received.includes('ready'));
      assert.equal(running.service.control.push({ t: 'online', users: ['member-2'] }), 1);
      await opened.page.waitForFunction(() => window.received.includes('online'));
      await opened.page.evaluate(() => window.socket.close());
      assert.deepEqual(opened.errors, []);
    });

    test('index.html routes by "popout" and the overlay page by "overlay"', async () => {
      const opened = await place.open();
      // A pop-out is opened by a signed-in main window and shares its session.
      await visit(opened, 'images/overlay-preview-game.webp');
      await storeSession(opened.page, running.service.control.addMember({ id: 'u1', name: 'Ana' }), {
        'tolvo-locale': 'en',
      });
      for (const [address, view] of [
        ['index.html?popout=map', 'popout-map'],
        ['index.html?popout=bodycams', 'popout-bodycams'],
        ['index.html?popout=elsewhere', 'main'],
      ]) {
        await visit(opened, address);
        await opened.page.waitForSelector(`#root > [data-view="${view}"]`);
      }
      await visit(opened, 'overlay.html?overlay=edit');
      // The page's root holds only positioned views, so it is there without a size of its own.
      const overlay = await opened.page.waitForSelector('[data-testid="overlay-root"][data-overlay="edit"]', {
        state: 'attached',
      });
      assert.deepEqual(
        await overlay.evaluate(() =>
          [document.documentElement, document.body].map((e) => e.style.background),
        ),
        ['transparent', 'transparent'],
      );
      await visit(opened, 'index.html');
      // Each visit may cut off the loads the signed-in page before it had started; those fail to fetch.
      assert.deepEqual(
        opened.errors.filter((error) => !/Failed to fetch/.test(error)),
        [],
      );
    });
  });
}
