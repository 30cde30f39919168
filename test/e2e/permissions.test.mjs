// The shell's plug-in commands in the real program: what the permission set
// lets the app's windows do, and what it refuses.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { call, eventually, useCorvane } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const running = useCorvane();

// The window manager carries out a move, a resize or a state change when it gets to it: a check waits for it.
const windowSays = async (main, command, expected) =>
  eventually(async () => {
    const { value } = await call(main, command);
    return JSON.stringify(value) === JSON.stringify(expected);
  }, `${command} to answer ${JSON.stringify(expected)}`);

test('a page moves, resizes, minimizes and maximizes its own window', async () => {
  const main = await running.app.pageOf('main');
  assert.deepEqual(await call(main, 'plugin:window|set_position', { x: 200, y: 150 }), { value: null });
  assert.deepEqual(await call(main, 'plugin:window|set_size', { width: 900, height: 600 }), { value: null });
  await windowSays(main, 'plugin:window|inner_position', { x: 200, y: 150 });
  await windowSays(main, 'plugin:window|inner_size', { width: 900, height: 600 });
  assert.deepEqual(
    await main.evaluate(() => [window.screenX, window.screenY, window.innerWidth, window.innerHeight]),
    [200, 150, 900, 600],
  );

  await call(main, 'plugin:window|toggle_maximize');
  await windowSays(main, 'plugin:window|is_maximized', true);
  await call(main, 'plugin:window|toggle_maximize');
  await windowSays(main, 'plugin:window|is_maximized', false);

  await call(main, 'plugin:window|minimize');
  await windowSays(main, 'plugin:window|is_minimized', true);
  await call(main, 'plugin:window|show');
  await call(main, 'plugin:window|set_focus');
  assert.equal(
    (await call(main, 'plugin:window|set_title', { title: 'x' })).error.includes('not allowed'),
    true,
  );
});

test('files in the config folder can be written and read, elsewhere not', async () => {
  const main = await running.app.pageOf('main');
  const folder = (await call(main, 'plugin:path|resolve_directory', { directory: 'AppConfig' })).value;
  assert.equal(folder, path.join(running.app.configHome, 'com.velqur5a.nimbra-app'));
  assert.deepEqual(await call(main, 'plugin:fs|mkdir', { path: folder, recursive: true }), { value: null });
  const file = path.join(folder, 'settings.json');
  const text = '{"tolvo-locale":"es","name":"Ñandú"}';
  assert.deepEqual(await call(main, 'plugin:fs|write_text_file', { path: file, data: text }), {
    value: null,
  });
  assert.equal(readFileSync(file, 'utf8'), text);
  assert.deepEqual(await call(main, 'plugin:fs|read_text_file', { path: file }), { value: text });

  const outside = path.join(running.app.configHome, 'Desktop-notes.txt');
  const refused = await call(main, 'plugin:fs|write_text_file', { path: outside, data: 'x' });
  assert.match(refused.error, /forbidden path/);
  const escaping = await call(main, 'plugin:fs|write_text_file', {
    path: path.join(folder, '..', 'x.txt'),
    data: 'x',
  });
  assert.match(escaping.error, /forbidden path/);
  assert.equal(existsSync(outside), false);
});

// The front end's fs module, bundled as a script that sets `corvaneFs`, so a
// page that did not load it can run it as the front end would.
async function fsModuleScript() {
  const requireWeb = createRequire(path.join(root, 'web/package.json'));
  const { build } = await import(pathToFileURL(requireWeb.resolve('rolldown')).href);
  const bundle = await build({
    input: path.join(root, 'web/shell/fs.ts'),
    write: false,
    output: { format: 'iife', name: 'corvaneFs' },
  });
  return bundle.output[0].code + '\nwindow.corvaneFs = corvaneFs;';
}

test('bytes written through the fs module read back the same', async () => {
  const main = await running.app.pageOf('main');
  const folder = (await call(main, 'plugin:path|resolve_directory', { directory: 'AppConfig' })).value;
  const file = path.join(folder, 'backup.bin');
  await main.evaluate(await fsModuleScript());
  const pattern = (size) => Array.from({ length: size }, (_, i) => (i * 31 + 7) % 256);
  for (const size of [0, 1, 300_000]) {
    const back = await main.evaluate(
      async ([file, size]) => {
        const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 31 + 7) % 256);
        await window.corvaneFs.writeFile(file, bytes);
        return Array.from(await window.corvaneFs.readFile(file));
      },
      [file, size],
    );
    assert.deepEqual(back, pattern(size), 'size ' + size);
    assert.deepEqual([...readFileSync(file)], pattern(size), 'size ' + size);
  }
});

test('overlay.html opens transparent in a window labelled overlay-hud', async () => {
  const main = await running.app.pageOf('main');
  const options = {
    label: 'overlay-hud',
    url: 'overlay.html?overlay=hud',
    transparent: true,
    decorations: false,
    width: 640,
    height: 360,
  };
  assert.deepEqual(await call(main, 'plugin:webview|create_webview_window', { options }), { value: null });
  const hud = await running.app.pageOf('overlay-hud');
  await hud.waitForFunction(() => document.readyState === 'complete');
  assert.deepEqual(
    await hud.evaluate(() => ({
      title: document.title,
      html: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
      search: location.search,
    })),
    { title: 'Corvane Overlay', html: 'rgba(0, 0, 0, 0)', body: 'rgba(0, 0, 0, 0)', search: '?overlay=hud' },
  );
  assert.deepEqual(await call(hud, 'plugin:app|version'), { value: '0.57.0' });
  const external = { label: 'popout-x', url: 'https://example.com' };
  assert.match(
    (await call(main, 'plugin:webview|create_webview_window', { options: external })).error,
    /own pages/,
  );
});

test('a window whose label matches no pattern is refused every shell command but reaches the host', async () => {
  const main = await running.app.pageOf('main');
  const options = { label: 'other', url: 'index.html', width: 400, height: 300 };
  assert.deepEqual(await call(main, 'plugin:webview|create_webview_window', { options }), { value: null });
  const other = await running.app.pageOf('other');
  for (const [command, args] of [
    ['plugin:app|version', {}],
    ['plugin:window|minimize', {}],
    ['plugin:event|emit', { event: 'x' }],
    ['plugin:fs|read_text_file', { path: '/etc/hostname' }],
  ]) {
    const answer = await call(other, command, args);
    assert.equal(answer.error, `${command} not allowed on window "other"`);
  }
  assert.deepEqual(await call(other, 'host_platform'), { value: 'linux' });
  assert.deepEqual(await call(other, 'Greet', { name: 'x' }), { error: 'Command Greet not found' });
});
