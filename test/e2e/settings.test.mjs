// The settings file in the real program: the front end mirrors its
// preferences into it, and the host reads it at its next start to choose the
// web view's browser arguments.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually as waitFor, startApp, startDisplay } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = path.join(root, 'build/release/host/corvane');
// The low-end arguments' JavaScript heap, which the renderers are given on their command lines.
const lowEndArgument = '--js-flags=--max-old-space-size=128';
let display;

before(async () => {
  display = await startDisplay();
});

after(() => display?.stop());

// The browser arguments as the web view's renderers carry them. The host sets them after it started, so only the
// web view's own processes, started later, have them; the renderers' command lines hold the JavaScript flags among
// them (the processes' environment cannot be read back: the web view's zygote writes its title over it).
function browserArgumentsOf(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // the process has gone
    }
  }
  const found = [];
  const visit = (id) => {
    try {
      // A zygote's child writes its command line back as one text.
      const commandLine = readFileSync(`/proc/${id}/cmdline`, 'utf8').replaceAll('\0', ' ');
      if (commandLine.includes(' --type=renderer ')) found.push(commandLine);
    } catch {
      // the process has gone
    }
    (children.get(id) ?? []).forEach(visit);
  };
  visit(pid);
  return found[0];
}

// A panel that asks for a blur and a shadow of its own, as the page would draw it.
const panelEffects = (main) =>
  main.evaluate(() => {
    const panel = document.createElement('div');
    panel.setAttribute('style', 'backdrop-filter: blur(4px); box-shadow: 0 0 4px red');
    document.body.append(panel);
    const { backdropFilter, boxShadow } = getComputedStyle(panel);
    panel.remove();
    return { backdropFilter, boxShadow };
  });

const configFolder = (main) =>
  main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('plugin:path|resolve_directory', {
      directory: 'AppConfig',
      path: '',
    }),
  );

test('switching performance mode on writes settings.json, and the next start uses the low-end arguments', async () => {
  let settingsText;
  let relativeFolder;
  const first = await startApp({ binary, display: display.display });
  try {
    const main = await first.pageOf('main');
    const folder = await configFolder(main);
    relativeFolder = path.relative(first.configHome, folder);
    assert.ok(!relativeFolder.startsWith('..'), 'the config folder lies in the run’s own config home');
    const file = path.join(folder, 'settings.json');
    // A first start creates the file from what local storage holds.
    await waitFor(() => existsSync(file), 'settings.json on the first start');
    assert.ok(!readFileSync(file, 'utf8').includes('tolvo-performance-mode'));
    const flags = await waitFor(() => browserArgumentsOf(first.pid), 'the browser arguments');
    assert.ok(!flags.includes(lowEndArgument) && flags.includes('--js-flags=--max-old-space-size=512'), flags);
    assert.equal((await panelEffects(main)).backdropFilter, 'blur(4px)');

    await main.evaluate(() => {
      localStorage.setItem('tolvo.session-token', 'sess_never-in-the-file');
      localStorage.setItem('tolvo-performance-mode', 'true');
    });
    settingsText = await waitFor(() => {
      const text = readFileSync(file, 'utf8');
      return text.includes('"tolvo-performance-mode":"true"') && text;
    }, 'performance mode in settings.json');
    assert.ok(!settingsText.includes('tolvo.session-token'), settingsText);
  } finally {
    await first.stop();
  }

  // A new profile with only the file: the host reads it before any web view
  // exists, and the main window loads it back into local storage.
  const second = await startApp({
    binary,
    display: display.display,
    prepare: (configHome) => {
      mkdirSync(path.join(configHome, relativeFolder), { recursive: true });
      writeFileSync(path.join(configHome, relativeFolder, 'settings.json'), settingsText);
    },
  });
  try {
    const main = await second.pageOf('main');
    const flags = await waitFor(() => browserArgumentsOf(second.pid), 'the browser arguments');
    assert.ok(flags.includes(lowEndArgument), flags);
    // The page's scripts may still be loading the file when the page appears.
    await waitFor(
      () => main.evaluate(() => localStorage.getItem('tolvo-performance-mode') === 'true'),
      'performance mode loaded into local storage',
    );
    // The preferences read what the file brought back: the page drops its costly effects.
    await waitFor(
      () => main.evaluate(() => document.documentElement.classList.contains('perf-mode')),
      'the page in performance mode',
    );
    assert.deepEqual(await panelEffects(main), { backdropFilter: 'none', boxShadow: 'none' });
  } finally {
    await second.stop();
  }
});
