// The channel tree of a signed-in main page in Debian's Chromium against the fake community service: the page
// loads the tree once the application shows, and loads it again when a change on the service reaches it as the
// realtime "channels" message; a load the service refuses is tried again by itself.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useServiceAndBrowser } from './harness.mjs';

const running = useServiceAndBrowser();

// Waits, within a bound, for `check` to hold.
async function eventually(check, what, bound = 15_000) {
  const until = Date.now() + bound;
  while (!(await check())) {
    if (Date.now() > until) throw new Error('still not: ' + what);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const isTreeLoad = (request) =>
  new URL(request.url()).pathname === '/api/channels' && request.method() === 'GET';

// A signed-in main page with the answers it had to its channel tree loads, in order, and the count of loads
// still waiting for their answer.
async function openSignedIn() {
  const token = running.service.control.setMember({ id: 'u1', name: 'Ana' });
  const page = await running.browser.context.newPage();
  const loads = [];
  const waiting = { count: 0 };
  page.on('request', (request) => isTreeLoad(request) && waiting.count++);
  page.on('requestfailed', (request) => isTreeLoad(request) && waiting.count--);
  page.on('response', (response) => {
    if (!isTreeLoad(response.request())) return;
    waiting.count--;
    loads.push(response.status());
  });
  await page.goto(running.browser.origin + '/index.html');
  await page.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
  await page.goto(running.browser.origin + '/index.html');
  await page.waitForSelector('[data-view="application"]');
  await eventually(
    () => running.service.control.connections().some((socket) => socket.active),
    'the page is greeted',
  );
  return { page, loads, waiting };
}

// Waits until the page has loaded its tree at least once and no load is on its way: the application's stores
// and its layout each load the tree when they start.
async function startLoadsDone(page, loads, waiting) {
  await page.waitForSelector('[data-view="desktop-layout"]');
  await eventually(() => loads.length > 0 && waiting.count === 0, 'the first load');
}

test('a change on the service reaches the page as a "channels" message and the tree loads again', async () => {
  running.service.control.setChannels(
    [{ id: 'a', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [],
  );
  const { page, loads, waiting } = await openSignedIn();
  await startLoadsDone(page, loads, waiting);
  const started = loads.length;
  running.service.control.setChannelFlags('a-channel', { canConnect: false });
  await eventually(() => loads.length > started, 'the load after the message');
  assert.ok(
    loads.every((status) => status === 200),
    loads.join(),
  );
  assert.deepEqual(running.browser.errorsOf(page), []);
  await page.close();
});

test('a refused load is tried again after a second', async () => {
  running.service.control.refuse('GET', '/api/channels', 503);
  const { page, loads, waiting } = await openSignedIn();
  await startLoadsDone(page, loads, waiting);
  assert.ok(
    loads.every((status) => status === 503),
    loads.join(),
  );
  const refused = loads.length;
  running.service.control.allow('GET', '/api/channels');
  await eventually(() => loads.length > refused, 'the retry');
  assert.equal(loads[refused], 200);
  await page.close();
});
