// The Qt shell end to end: app protocol, policy, commands and events in real
// windows under Xvfb.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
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
  assert.deepEqual(await invoke(main, 'fail', { message: 'no such clip' }), {
    ok: false,
    error: 'no such clip',
  });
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

// A page-side check of a 16 MiB pattern, so only a verdict crosses CDP.
const roundTrip = (page, how) =>
  page.evaluate(async (how) => {
    const size = 16 * 1024 * 1024;
    const expected = new Uint8Array(size);
    for (let i = 0; i < size; i++) expected[i] = (i * 7) & 255;
    const shell = window.__NIMBRA_INTERNALS__;
    const answer =
      how === 'body' ? await shell.invoke('echo_bytes', expected) : await shell.invoke('bytes', { size });
    const got = new Uint8Array(answer);
    if (got.length !== size) return 'length ' + got.length;
    for (let i = 0; i < size; i++) if (got[i] !== expected[i]) return 'differs at ' + i;
    return 'same';
  }, how);

test('16 MiB travel byte-exact in both directions', async () => {
  assert.equal(await roundTrip(main, 'body'), 'same');
  assert.equal(await roundTrip(main, 'answer'), 'same');
  const header = await main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('header', new Uint8Array([1]), { headers: { 'x-export-id': '12' } }),
  );
  assert.equal(header, '12');
});

test('the byte endpoint refuses calls without the token or from another origin', async () => {
  const endpoint = await main.evaluate(
    () =>
      document
        .querySelector('meta[http-equiv="Content-Security-Policy"]')
        .content.match(/http:\/\/127\.0\.0\.1:\d+/)[0],
  );
  const withoutToken = await main.evaluate(
    (url) =>
      fetch(url + '/invoke/echo_bytes', { method: 'POST', body: new Uint8Array([1]) }).then(
        (r) => r.status,
        (e) => 'refused: ' + e.name,
      ),
    endpoint,
  );
  assert.equal(withoutToken, 403);
  const fromNode = await fetch(endpoint + '/invoke/echo_bytes', {
    method: 'POST',
    body: 'x',
    headers: { 'content-type': 'text/plain' },
  });
  assert.equal(fromNode.status, 403);

  const foreign = await app.pageOf('foreign');
  const answer = await foreign.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('echo_bytes', new Uint8Array([1])).then(
      () => 'answered',
      (error) => String(error),
    ),
  );
  assert.notEqual(answer, 'answered');
});

test('asset URLs load only inside the allowed folders', async () => {
  const base = mkdtempSync(path.join(os.tmpdir(), 'nimbra-assets-'));
  try {
    mkdirSync(path.join(base, 'tiles/z1'), { recursive: true });
    mkdirSync(path.join(base, 'clips/sub'), { recursive: true });
    writeFileSync(path.join(base, 'tiles/z1/1_2.webp'), 'tile');
    writeFileSync(path.join(base, 'clips/a.mp4'), 'clip');
    writeFileSync(path.join(base, 'clips/sub/b.mp4'), 'nested');
    writeFileSync(path.join(base, 'secret.txt'), 'secret');
    symlinkSync(path.join(base, 'secret.txt'), path.join(base, 'clips/link.mp4'));
    assert.equal(
      (await invoke(main, 'allow_folder', { path: path.join(base, 'tiles'), recursive: true })).ok,
      true,
    );
    assert.equal(
      (await invoke(main, 'allow_folder', { path: path.join(base, 'clips'), recursive: false })).ok,
      true,
    );

    const load = (file) =>
      main.evaluate(
        (file) =>
          fetch(window.__NIMBRA_INTERNALS__.convertFileSrc(file)).then(
            (r) => r.text(),
            () => 'blocked',
          ),
        file,
      );
    assert.equal(await load(path.join(base, 'tiles/z1/1_2.webp')), 'tile');
    assert.equal(await load(path.join(base, 'clips/a.mp4')), 'clip');
    assert.equal(await load(path.join(base, 'clips/sub/b.mp4')), 'blocked');
    assert.equal(await load(path.join(base, 'clips/../secret.txt')), 'blocked');
    assert.equal(await load(base + '/tiles/z1/../../secret.txt'), 'blocked');
    assert.equal(await load(path.join(base, 'clips/link.mp4')), 'blocked');
  } finally {
    rmSync(base, { recursive: true, force: true });
  }
});
