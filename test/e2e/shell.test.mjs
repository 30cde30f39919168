// The Qt shell end to end: app protocol, policy, commands and events in real
// windows under Xvfb.
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startApp, startDisplay } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let display;
let app;
let main;
let foreignServer;

before(async () => {
  display = await startDisplay();
  app = await startApp({
    binary: path.join(root, 'build/release/shell/shell_e2e_host'),
    display: display.display,
    env: { NIMBRA_E2E_PAGES: path.join(root, 'shell/tests/e2e/pages') },
  });
  main = await app.pageOf('main');
  await main.waitForFunction(() => document.getElementById('status')?.textContent === 'loaded');
  foreignServer = http.createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end('<!doctype html><title>foreign</title><p>not ours</p>');
  });
  await new Promise((resolve) => foreignServer.listen(0, '127.0.0.1', resolve));
});

after(async () => {
  await app?.stop();
  foreignServer?.close();
  display?.stop();
});

const invoke = (page, name, args) =>
  page.evaluate(
    ([name, args]) =>
      window.__NIMBRA_INTERNALS__.invoke(name, args).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error }),
      ),
    [name, args],
  );

test('the page loads over the app protocol and its inline script is blocked', async () => {
  assert.equal(main.url(), 'app://localhost/index.html');
  assert.equal(await main.evaluate(() => window.inlineRan), undefined);
  assert.equal(await main.evaluate(() => typeof window.received), 'object');
  const policy = await main.evaluate(
    () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
  );
  assert.match(policy, /script-src 'self'/);
});

test('fetch of an app URL works', async () => {
  const data = await main.evaluate(() => fetch('/data.json').then((r) => r.json()));
  assert.deepEqual(data, { answer: 42 });
  const missing = await main.evaluate(() => fetch('/nowhere').then((r) => r.headers.get('content-type')));
  assert.equal(missing, 'text/html');
});

test('commands round-trip, reject with the host text, and know their caller', async () => {
  assert.deepEqual(await invoke(main, 'echo', { a: [1, 'ü'] }), { ok: true, value: { a: [1, 'ü'] } });
  assert.deepEqual(await invoke(main, 'fail', { message: 'no such clip' }), { ok: false, error: 'no such clip' });
  assert.deepEqual(await invoke(main, 'nope', {}), { ok: false, error: 'Command nope not found' });
  assert.deepEqual(await invoke(main, 'task', {}), { ok: true, value: 'from a task' });
  assert.deepEqual(await invoke(main, 'whoami', { label: 'forged' }), {
    ok: true,
    value: { label: 'main', origin: 'app://localhost' },
  });
});

test('raw answers arrive as an ArrayBuffer', async () => {
  const result = await main.evaluate(async () => {
    const buffer = await window.__NIMBRA_INTERNALS__.invoke('bytes', { size: 1000 });
    const bytes = new Uint8Array(buffer);
    return { isBuffer: buffer instanceof ArrayBuffer, length: bytes.length, last: bytes[999] };
  });
  assert.deepEqual(result, { isBuffer: true, length: 1000, last: (999 * 7) % 256 });
});

test('events reach every window, or only the named one', async () => {
  assert.equal((await invoke(main, 'open_window', { label: 'second', url: 'index.html' })).ok, true);
  const second = await app.pageOf('second');
  await second.waitForFunction(() => Array.isArray(window.received));
  await main.evaluate(() => (window.received.length = 0));

  await invoke(main, 'emit', { event: 'greeting', payload: { n: 1 } });
  await invoke(main, 'emit', { label: 'second', event: 'only-second', payload: 2 });
  await main.evaluate(() => window.__NIMBRA_INTERNALS__.emitTo('second', 'page-note', 'hi'));
  const refused = await main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.emit('bad name', null).then(
      () => 'sent',
      (error) => error,
    ),
  );
  assert.match(refused, /invalid event name/);

  await second.waitForFunction(() => window.received.length === 3);
  assert.deepEqual(await second.evaluate(() => window.received), [
    ['greeting', { n: 1 }],
    ['only-second', 2],
    ['page-note', 'hi'],
  ]);
  await main.waitForFunction(() => window.received.length === 1);
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.deepEqual(await main.evaluate(() => window.received), [['greeting', { n: 1 }]]);
});

test('a page of another origin gets rejections from the host', async () => {
  const url = `http://127.0.0.1:${foreignServer.address().port}/`;
  assert.equal((await invoke(main, 'open_window', { label: 'foreign', url })).ok, true);
  const foreign = await app.pageOf('foreign');
  await foreign.waitForLoadState();
  const answer = await invoke(foreign, 'echo', { a: 1 });
  assert.equal(answer.ok, false);
  assert.match(answer.error, /not allowed from origin http:\/\/127\.0\.0\.1/);
});
