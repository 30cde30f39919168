// The Qt shell end to end: app protocol, policy, commands and events in real
// windows under Xvfb.
import assert from 'node:assert/strict';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, startApp, startDisplay } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let display;
let app;
let main;
let foreignServer;
// The paths the foreign server was asked for.
const foreignRequests = [];
const foreignUrl = (file) => `http://127.0.0.1:${foreignServer.address().port}${file}`;
// A stand-in for the system's browser: an `xdg-open` first on PATH that only
// writes the address down.
const systemBrowser = mkdtempSync(path.join(os.tmpdir(), 'nimbra-browser-'));
const opened = path.join(systemBrowser, 'opened');
const openedAddresses = () =>
  existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];

// A foreign page for a frame: it tries to read an app file and the asset
// named in its address, and tells its parent what came of it.
const readerPage = `<!doctype html><script>
const read = (url) => new Promise((resolve) => {
  const xhr = new XMLHttpRequest();
  xhr.open('GET', url);
  xhr.onload = () => resolve('read ' + xhr.status);
  xhr.onerror = () => resolve('refused');
  xhr.send();
});
Promise.all([read('app://localhost/data.json'), read(new URLSearchParams(location.search).get('asset'))])
  .then((reads) => parent.postMessage(reads, '*'));
</script>`;

// A foreign page that keeps every message the host's channel brings it.
const listeningPage = `<!doctype html><script>
window.seen = [];
(function hook() {
  const transport = window.qt && qt.webChannelTransport;
  if (!transport || !transport.onmessage) return setTimeout(hook, 0);
  const inner = transport.onmessage;
  transport.onmessage = (message) => {
    window.seen.push(typeof message.data === 'string' ? message.data : JSON.stringify(message.data));
    inner.call(transport, message);
  };
})();
</script><p>listening</p>`;

before(async () => {
  writeFileSync(path.join(systemBrowser, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(path.join(systemBrowser, 'xdg-open'), 0o755);
  foreignServer = http.createServer((request, response) => {
    foreignRequests.push(request.url);
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end(
      request.url.startsWith('/reader?')
        ? readerPage
        : request.url.startsWith('/listening')
          ? listeningPage
          : '<!doctype html><title>foreign</title><p>not ours</p>',
    );
  });
  await new Promise((resolve) => foreignServer.listen(0, '127.0.0.1', resolve));
  display = await startDisplay();
  app = await startApp({
    binary: path.join(root, 'build/release/shell/shell_e2e_host'),
    display: display.display,
    env: {
      NIMBRA_E2E_PAGES: path.join(root, 'shell/tests/e2e/pages'),
      PATH: `${systemBrowser}:${process.env.PATH}`,
    },
  });
  main = await app.pageOf('main');
  await main.waitForFunction(() => document.getElementById('status')?.textContent === 'loaded');
});

after(async () => {
  await app?.stop();
  foreignServer?.close();
  await display?.stop();
  rmSync(systemBrowser, { recursive: true, force: true });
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits, within a bound, for something the test cannot be told of directly.
test('a link to another origin goes to the system browser and the window stays on the app', async () => {
  const target = foreignUrl('/clicked');
  await main.evaluate((href) => {
    const link = Object.assign(document.createElement('a'), { href, id: 'away', textContent: 'away' });
    document.body.append(link);
  }, target);
  await main.click('#away');
  await eventually(() => openedAddresses().includes(target), 'the system browser');
  assert.equal(main.url(), 'app://localhost/index.html');
  assert.equal(await main.evaluate(() => document.getElementById('status')?.textContent), 'loaded');
  assert.equal(foreignRequests.includes('/clicked'), false);
  await main.evaluate(() => document.getElementById('away').remove());
});

test('the window refuses navigations of its page to another origin', async () => {
  // Ways around the page script's link handling: a click it never sees, a
  // script and a form. The host says each time that it refused one.
  const refusals = () =>
    app
      .output()
      .split('\n')
      .filter((line) => line.includes('window main stays on the app origin: refused')).length;
  const attempts = {
    'hidden-click': (href) => {
      const box = document.createElement('div');
      box.addEventListener('click', (event) => event.stopPropagation());
      const link = Object.assign(document.createElement('a'), { href, textContent: 'away' });
      box.append(link);
      document.body.append(box);
      link.click();
    },
    script: (href) => {
      location.href = href;
    },
    form: (href) => {
      const form = Object.assign(document.createElement('form'), { action: href, method: 'get' });
      document.body.append(form);
      form.submit();
    },
  };
  for (const [name, attempt] of Object.entries(attempts)) {
    const target = foreignUrl('/' + name);
    const before = refusals();
    await main.evaluate(`(${attempt})(${JSON.stringify(target)})`);
    await eventually(() => refusals() === before + 1, 'the refusal of ' + name);
    assert.equal(main.url(), 'app://localhost/index.html', name);
    assert.equal(await main.evaluate(() => document.getElementById('status')?.textContent), 'loaded', name);
    assert.equal(
      foreignRequests.some((file) => file.startsWith('/' + name)),
      false,
      name,
    );
  }
});

// Runs `use` with a file of a folder of its own in the asset scope, and with
// a new app window of that label; the folder goes afterwards.
async function withScopedFile(label, use) {
  const base = mkdtempSync(path.join(os.tmpdir(), 'nimbra-scope-'));
  try {
    const file = path.join(base, 'clip.mp4');
    writeFileSync(file, 'clip');
    assert.equal((await invoke(main, 'allow_folder', { path: base, recursive: false })).ok, true);
    assert.equal((await invoke(main, 'open_window', { label, url: 'index.html' })).ok, true);
    await use(file, await app.pageOf(label));
  } finally {
    rmSync(base, { recursive: true, force: true });
  }
}

test('a foreign page forced in through the debugging port hears no event and reads no file of ours', () =>
  withScopedFile('forced', async (clipFile, forced) => {
    await forced.goto(foreignUrl('/forced'));
    assert.equal(forced.url(), foreignUrl('/forced'));
    await forced.evaluate(() => {
      window.heard = [];
      window.__NIMBRA_INTERNALS__.listen('greeting', (event) => window.heard.push(event.payload));
    });

    await invoke(main, 'emit', { event: 'greeting', payload: 'to all' });
    await invoke(main, 'emit', { label: 'forced', event: 'greeting', payload: 'to forced' });
    // The answer to a later call comes on the same channel as the events would have.
    assert.equal((await invoke(forced, 'echo', {})).ok, false);
    assert.deepEqual(await forced.evaluate(() => window.heard), []);

    const reads = await forced.evaluate(
      async ([clip]) => {
        const byXhr = (url) =>
          new Promise((resolve) => {
            const xhr = new XMLHttpRequest();
            xhr.open('GET', url);
            xhr.onload = () => resolve('read ' + xhr.status);
            xhr.onerror = () => resolve('refused');
            xhr.send();
          });
        const byFetch = (url) =>
          fetch(url).then(
            (r) => 'read ' + r.status,
            () => 'refused',
          );
        const asset = window.__NIMBRA_INTERNALS__.convertFileSrc(clip);
        return [
          await byXhr('app://localhost/index.html'),
          await byXhr(asset),
          await byFetch('app://localhost/data.json'),
          await byFetch(asset),
        ];
      },
      [clipFile],
    );
    assert.deepEqual(reads, ['refused', 'refused', 'refused', 'refused']);

    // Back on the app origin, the page hears events and reads files again.
    await forced.goto('app://localhost/index.html');
    await forced.waitForFunction(() => Array.isArray(window.received));
    await invoke(main, 'emit', { label: 'forced', event: 'greeting', payload: 'welcome back' });
    await forced.waitForFunction(() => window.received.length === 1);
    assert.deepEqual(await forced.evaluate(() => window.received), [['greeting', 'welcome back']]);
    const clip = await forced.evaluate(
      (file) => fetch(window.__NIMBRA_INTERNALS__.convertFileSrc(file)).then((r) => r.text()),
      clipFile,
    );
    assert.equal(clip, 'clip');
    const echoed = await forced.evaluate(() =>
      window.__NIMBRA_INTERNALS__
        .invoke('echo_bytes', new Uint8Array([7]))
        .then((b) => [...new Uint8Array(b)]),
    );
    assert.deepEqual(echoed, [7]);
  }));

test('a page being left hears no more events or answers from the start of the navigation', () =>
  withScopedFile('leaving', async (_file, leaving) => {
    // Events sent all along, and an answer on its way, while the page is taken to another origin and back,
    // a dozen times: the foreign documents see none of them.
    const flood = main.evaluate(async () => {
      window.flooding = true;
      for (let sent = 0; window.flooding; sent += 1) {
        await window.__NIMBRA_INTERNALS__.invoke('emit', { label: 'leaving', event: 'flood', payload: 'flood ' + sent });
      }
    });
    for (let round = 0; round < 12; round += 1) {
      await leaving.waitForFunction(() => window.__NIMBRA_INTERNALS__ && document.getElementById('status'));
      await leaving.evaluate(() => {
        window.__NIMBRA_INTERNALS__.listen('flood', () => {});
        window.__NIMBRA_INTERNALS__.invoke('later', { ms: 150, payload: 'late answer' }).catch(() => {});
      });
      await leaving.goto(foreignUrl('/listening?' + round));
      // Past the late answer's time, with the flood still going.
      await leaving.waitForFunction(() => new Promise((resolve) => setTimeout(() => resolve(true), 400)));
      const seen = await leaving.evaluate(() => window.seen);
      assert.deepEqual(
        seen.filter((message) => message.includes('flood') || message.includes('late answer')),
        [],
        'round ' + round,
      );
      await leaving.goto('app://localhost/index.html');
    }
    await main.evaluate(() => (window.flooding = false));
    await flood;
  }));

test('documents the engine lets in without asking, about:blank among them, are sent back to the app page', async () => {
  assert.equal((await invoke(main, 'open_window', { label: 'blank', url: 'index.html?blank' })).ok, true);
  const blank = await app.pageOf('blank');
  const refusals = () =>
    app
      .output()
      .split('\n')
      .filter((line) => line.includes('window blank stays on the app origin: refused a navigation to about:blank'))
      .length;
  for (const [index, attempt] of ["location.href = 'about:blank'", "window.open('about:blank', '_self')"].entries()) {
    await blank.waitForFunction(() => document.getElementById('status')?.textContent === 'loaded');
    await blank.evaluate(attempt);
    await eventually(() => refusals() === index + 1, 'the refusal of ' + attempt);
    await blank.waitForFunction(() => document.getElementById('status')?.textContent === 'loaded');
    assert.equal(blank.url(), 'app://localhost/index.html?blank', attempt);
  }
});

test('a foreign frame in an app page reads no file of ours', () =>
  withScopedFile('framing', async (clipFile, framing) => {
    // The page's policy would keep the frame out; the debugging port lifts it.
    const session = await framing.context().newCDPSession(framing);
    await session.send('Page.setBypassCSP', { enabled: true });
    await framing.reload();
    await framing.waitForFunction(() => Array.isArray(window.received));
    const asset = await framing.evaluate(
      (file) => window.__NIMBRA_INTERNALS__.convertFileSrc(file),
      clipFile,
    );
    const reads = await framing.evaluate(
      (src) =>
        new Promise((resolve) => {
          window.addEventListener('message', (event) => resolve(event.data));
          document.body.append(Object.assign(document.createElement('iframe'), { src }));
        }),
      foreignUrl('/reader?asset=' + encodeURIComponent(asset)),
    );
    assert.deepEqual(reads, ['refused', 'refused']);
  }));

test('the fetch of an address that does not parse rejects', async () => {
  const outcome = await main.evaluate(() => {
    try {
      const answer = fetch('http://[::1');
      return answer instanceof Promise
        ? answer.then(
            () => 'resolved',
            (error) => 'rejected ' + error.name,
          )
        : 'no promise';
    } catch (error) {
      return 'threw ' + error.name;
    }
  });
  assert.equal(outcome, 'rejected TypeError');
});
