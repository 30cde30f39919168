// Starts a desktop program under Xvfb with remote debugging, and connects
// playwright-core to it through a small proxy (Qt's DevTools endpoint
// rejects Browser.setDownloadBehavior, which playwright sends on connect).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, beforeEach } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { WebSocket, WebSocketServer } from 'ws';
import { handBackLinkOf } from '../service/handBackPage.mjs';
import { startService } from '../service/service.mjs';
import { processesWithEnv } from './processTree.mjs';
import { chromiumRoomFlags, roomsAppEnv, startServiceWithRooms } from './roomService.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits, within a bound, for `check` (sync or async) to give a truthy value and answers it. `detail` adds
// what helps to read a failure, such as the program's output.
export async function eventually(check, what, { within = 60_000, detail } = {}) {
  const deadline = Date.now() + within;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline)
      throw new Error('timed out waiting for ' + what + (detail ? '\n' + detail() : ''));
    await sleep(50);
  }
}

/** Runs an X tool (xdotool, xclip) on `display` and answers what it printed, trimmed. */
export const runOnDisplay = (display, tool, ...args) =>
  execFileSync(tool, args.map(String), { env: { ...process.env, DISPLAY: display } })
    .toString()
    .trim();

/** A PNG's pixels as { width, height, rgba } (8 bits a channel, rows top to bottom), decoded by ffmpeg. */
export function decodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const rgba = execFileSync(
    'ffmpeg',
    ['-hide_banner', '-loglevel', 'error', '-i', 'pipe:0', '-f', 'rawvideo', '-pix_fmt', 'rgba', 'pipe:1'],
    { input: png, maxBuffer: width * height * 4 + 1024 },
  );
  return { width, height, rgba };
}

/** The first visible window on `display` whose name matches `pattern`, once there is one. */
export const windowNamed = (display, pattern, options) =>
  eventually(
    () => {
      try {
        return runOnDisplay(display, 'xdotool', 'search', '--onlyvisible', '--name', pattern).split('\n')[0];
      } catch {
        return undefined;
      }
    },
    'a window named ' + pattern,
    options,
  );

// How long a helper program (a window manager, a compositor, an X server) may take to come up. Generous: on two
// busy cores a start that takes a second alone can take tens of seconds; a failure only ends sooner.
export const HELPER_START_MS = 90_000;

// Whether a window named `name` on `display` is managed: its window manager gave it a WM_STATE.
const managed = (display, name) => {
  try {
    return /window state: (Normal|Iconic)/.test(runOnDisplay(display, 'xprop', '-name', name, 'WM_STATE'));
  } catch {
    return false; // not mapped yet
  }
};

// Whether the X server of `display` answers a request.
const answers = (display) => {
  try {
    runOnDisplay(display, 'xprop', '-root', '_NET_SUPPORTING_WM_CHECK');
    return true;
  } catch {
    return false;
  }
};

/**
 * Starts openbox on `display` and answers its process once it manages windows. openbox names its check window
 * (_NET_SUPPORTING_WM_CHECK) while it still starts, and a window mapped before it listens is never managed; so the
 * start waits until a probe window of its own is managed, mapping a fresh probe while one stays unmanaged. An
 * openbox that could not open a display that answers is started again (at most twice); one whose display is gone
 * fails the start with what it said.
 */
export async function startOpenbox(display) {
  const env = { ...process.env, DISPLAY: display };
  const name = `openbox-probe-${process.pid}`;
  let child;
  let said = '';
  let starts = 0;
  const spawnOpenbox = () => {
    starts++;
    said = '';
    child = spawn('openbox', ['--sm-disable'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    child.stderr.on('data', (data) => (said = (said + data).slice(-2000)));
  };
  spawnOpenbox();
  let probe;
  let probeSince = 0;
  try {
    await eventually(
      () => {
        if (child.exitCode !== null) {
          const why = `openbox on ${display} exited with code ${child.exitCode}: ${said.trim() || 'it said nothing'}`;
          if (!answers(display)) throw new Error(`${why}; the X server of ${display} no longer answers`);
          if (starts >= 3) throw new Error(`${why} (start ${starts})`);
          console.error(`${why}; the display answers, so openbox starts again`);
          spawnOpenbox();
          return false;
        }
        if (!runOnDisplay(display, 'xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id')) return false;
        if (managed(display, name)) return true;
        if (!probe || Date.now() - probeSince > 3000) {
          probe?.kill('SIGKILL');
          probe = spawn('xmessage', ['-name', name, '-title', name, name], { env, stdio: 'ignore' });
          probeSince = Date.now();
        }
        return false;
      },
      `openbox to name its check window (_NET_SUPPORTING_WM_CHECK) on the root of ${display} and manage a window`,
      { within: HELPER_START_MS },
    );
  } catch (error) {
    child.kill('SIGTERM');
    throw error;
  } finally {
    probe?.kill('SIGKILL');
  }
  return child;
}

/**
 * What a suite of the desktop window uses once `running.display` and `running.app` run: X tools, helper programs
 * on the display (a window manager, a stand-in game window) that `stopHelpers` ends, and waits that print the
 * program's output when they time out.
 */
export function desktopTools(running, { within = 60_000 } = {}) {
  const helpers = [];
  const detail = () => running.app?.output() ?? '';
  return {
    x: (tool, ...args) => runOnDisplay(running.display.display, tool, ...args),
    startHelper: (command, ...args) =>
      helpers.push(
        spawn(command, args, { env: { ...process.env, DISPLAY: running.display.display }, stdio: 'ignore' }),
      ),
    startWindowManager: async () => helpers.push(await startOpenbox(running.display.display)),
    eventually: (check, what) => eventually(check, what, { within, detail }),
    windowNamed: (name) => windowNamed(running.display.display, name, { within, detail }),
    windowShown: (id) => isShown(running.display.display, id),
    answerFileDialog: (title, text) =>
      answerFileDialog(running.display.display, title, text, { within, detail }),
    stopHelpers: () => {
      for (const helper of helpers) helper.kill('SIGTERM');
    },
  };
}

const isShown = (display, id) => {
  try {
    return runOnDisplay(display, 'xwininfo', '-id', id).includes('Map State: IsViewable');
  } catch {
    return false;
  }
};

/**
 * Types `text` into the name field of Qt's file dialog titled by the pattern `title`, which has the keyboard,
 * accepts it and waits for the dialog to close; answers the dialog's window id. A loaded machine can lose the
 * first keys typed into a dialog just shown, so while the dialog stays open the whole text is typed again.
 */
async function answerFileDialog(display, title, text, { within, detail }) {
  const dialog = await windowNamed(display, title, { within, detail });
  for (let attempt = 1; ; attempt++) {
    try {
      runOnDisplay(display, 'xdotool', 'windowactivate', '--sync', dialog);
      runOnDisplay(display, 'xdotool', 'key', '--clearmodifiers', 'ctrl+a');
      runOnDisplay(display, 'xdotool', 'type', '--delay', '30', text);
      runOnDisplay(display, 'xdotool', 'key', 'Return');
    } catch (error) {
      if (isShown(display, dialog)) throw error;
    }
    try {
      await eventually(() => !isShown(display, dialog), 'the file dialog to close', { within: within / 2 });
      return dialog;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

/**
 * Page code (for `page.evaluate`): from now on every switch of an audio track on or off is noted in
 * `window.trackSwitches` as { on, at } (wall-clock ms), for tests that time the microphone.
 */
export function noteTrackSwitches() {
  window.trackSwitches = [];
  const enabled = Object.getOwnPropertyDescriptor(MediaStreamTrack.prototype, 'enabled');
  Object.defineProperty(MediaStreamTrack.prototype, 'enabled', {
    configurable: true,
    get() {
      return enabled.get.call(this);
    },
    set(value) {
      if (this.kind === 'audio' && value !== enabled.get.call(this))
        window.trackSwitches.push({ on: value, at: performance.timeOrigin + performance.now() });
      enabled.set.call(this, value);
    },
  });
}

// Two runs of the suites can share a machine: CORVANE_E2E_DISPLAY gives this run the display numbers from that one
// on; without it the system picks free ones. Servers listen on port 0 and say which port they got, so that no port
// is released for another run to take, but for the web engine's debugging server, which refuses port 0: it gets a
// port free a moment ago, and is talked to only once the engine says it holds that port.
const displayBase = Number(process.env.CORVANE_E2E_DISPLAY) || 0;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * A loopback port where nothing answers, held for the rest of this suite file: every connection is reset as it
 * comes, as a port nobody listens on refuses it.
 */
export async function refusingPort() {
  const server = net.createServer((socket) => socket.resetAndDestroy());
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.unref();
  return server.address().port;
}

// Starts Xvfb on `display` (":N") or, without one, on a display it picks;
// resolves to the display it listens on, or rejects.
function startXvfb(display) {
  const xvfb = spawn(
    'Xvfb',
    [...(display ? [display] : []), '-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  );
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      xvfb.kill('SIGKILL');
      reject(new Error(`Xvfb wrote no display number within ${HELPER_START_MS / 1000} s`));
    }, HELPER_START_MS);
    xvfb.stdio[3].on('data', (data) => {
      clearTimeout(timer);
      // A server on its way out still removes its socket when it ends: the stop resolves once it has ended, so
      // that a server started after it on the same number keeps its socket.
      const ended = new Promise((done) => xvfb.once('exit', done));
      const stop = () => {
        if (xvfb.exitCode === null && xvfb.signalCode === null) xvfb.kill('SIGTERM');
        const killer = setTimeout(() => xvfb.kill('SIGKILL'), HELPER_START_MS);
        return ended.finally(() => clearTimeout(killer));
      };
      resolve({ display: ':' + String(data).trim(), stop });
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('Xvfb exited with ' + code));
    });
  });
}

export async function startDisplay() {
  if (!displayBase) return startXvfb();
  // A display in use makes Xvfb exit at once: try the next one.
  for (let number = displayBase; number < displayBase + 100; number++) {
    try {
      return await startXvfb(':' + number);
    } catch {
      // taken
    }
  }
  throw new Error(`no free display from :${displayBase} to :${displayBase + 99}`);
}

// The web engine says where its debugging server listens once it does, or that it could not listen (another
// program holds the port); a program that restarts itself says it again. The port of the last such line of
// `output` after `from`, with where that line ends, or null.
const DEBUGGING_LINE =
  /Remote debugging server started successfully\. Try pointing a Chromium-based browser to http:\/\/127\.0\.0\.1:(\d+)/g;
const DEBUGGING_REFUSED = "Couldn't start the inspector server";
function debuggingPortIn(output, from = 0) {
  let found = null;
  DEBUGGING_LINE.lastIndex = from;
  let match;
  while ((match = DEBUGGING_LINE.exec(output))) found = { port: Number(match[1]), end: match.index + match[0].length };
  return found;
}

// Waits for the debugging server that `output()` names after `from`, until it answers with a browser other than
// `earlier` (the address of a browser whose program image has gone); resolves to its port, its browser's address and where the line naming it ends.
async function waitForDevTools(output, from, child, deadline, earlier = undefined) {
  let named = null;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error('the program exited with ' + child.exitCode);
    if (output().includes(DEBUGGING_REFUSED, from)) throw new Error('the debugging port was taken meanwhile');
    named = debuggingPortIn(output(), from) ?? named;
    try {
      const response = named && (await fetch(`http://127.0.0.1:${named.port}/json/version`));
      if (response?.ok) {
        const { webSocketDebuggerUrl } = await response.json();
        if (webSocketDebuggerUrl !== earlier) return { ...named, browserUrl: webSocketDebuggerUrl };
      }
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error(named ? 'DevTools did not answer on port ' + named.port : 'the web engine named no debugging port');
}

function startProxy(targetPort) {
  const server = http.createServer(async (request, response) => {
    try {
      const upstream = await fetch(`http://127.0.0.1:${targetPort}${request.url}`);
      const port = server.address().port;
      const text = (await upstream.text()).replaceAll(`127.0.0.1:${targetPort}`, `127.0.0.1:${port}`);
      response.writeHead(upstream.status, { 'content-type': 'application/json' });
      response.end(text);
    } catch (error) {
      response.writeHead(502);
      response.end(String(error));
    }
  });
  const sockets = new WebSocketServer({ server });
  sockets.on('connection', (client, request) => {
    const upstream = new WebSocket(`ws://127.0.0.1:${targetPort}${request.url}`, {
      perMessageDeflate: false,
    });
    const pending = [];
    upstream.on('open', () => pending.splice(0).forEach((m) => upstream.send(m)));
    upstream.on('message', (data, binary) => client.readyState === 1 && client.send(data, { binary }));
    upstream.on('close', () => client.close());
    upstream.on('error', () => client.close());
    client.on('message', (data) => {
      const message = JSON.parse(String(data));
      if (message.method === 'Browser.setDownloadBehavior') {
        client.send(JSON.stringify({ id: message.id, result: {}, sessionId: message.sessionId }));
        return;
      }
      if (upstream.readyState === 1) upstream.send(String(data));
      else pending.push(String(data));
    });
    client.on('close', () => upstream.close());
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A stand-in for the error-report service on this machine: it keeps every
// envelope it is sent, from the front end and the host alike, in
// `envelopes`, and answers like the real one, to pages of any origin.
export async function startIngest() {
  const envelopes = [];
  const answer = (request, response) => {
    const body = [];
    request.on('data', (chunk) => body.push(chunk));
    request.on('end', () => {
      const headers = { 'access-control-allow-origin': '*', 'access-control-allow-headers': '*' };
      if (request.method === 'POST') {
        const text = Buffer.concat(body).toString('utf8');
        const items = [];
        const lines = text.split('\n').filter(Boolean);
        for (let i = 1; i + 1 < lines.length; i += 2) {
          items.push({ type: JSON.parse(lines[i]).type, payload: JSON.parse(lines[i + 1]) });
        }
        envelopes.push({ url: request.url, text, items });
      }
      response.writeHead(request.method === 'POST' ? 200 : 204, headers);
      response.end(request.method === 'POST' ? '{}' : '');
    });
  };
  // "localhost" may be either loopback address to the web view: the port the system gives on the one is taken on
  // the other too. Where another program holds it there, the system is asked for another; a machine without IPv6
  // has the one address.
  const listen = (server, port, host) =>
    new Promise((resolve) => {
      server.once('error', (error) => resolve(error.code));
      server.listen(port, host, () => resolve(null));
    });
  let servers;
  let port;
  for (let attempt = 0; ; attempt += 1) {
    servers = [http.createServer(answer), http.createServer(answer)];
    const refused = await listen(servers[0], 0, '127.0.0.1');
    if (refused) throw new Error('the ingest cannot listen on 127.0.0.1: ' + refused);
    port = servers[0].address().port;
    const held = await listen(servers[1], port, '::1');
    if (held !== 'EADDRINUSE') break;
    servers[0].close();
    if (attempt === 20) throw new Error('the ingest found no port free on both loopback addresses');
  }
  return { port, envelopes, close: () => servers.forEach((server) => server.close()) };
}

/** The frequency of the sound server's tones. */
export const TONE_HZ = 440;
const TONE_RATE = 48000;
const TONE_FORMAT = ['--playback', '--format=s16le', `--rate=${TONE_RATE}`, '--channels=1', '--raw'];
// One second of the tone at half scale: a whole number of periods, so that it repeats without a seam.
const toneSecond = () => {
  const second = Buffer.alloc(TONE_RATE * 2);
  for (let i = 0; i < TONE_RATE; i += 1)
    second.writeInt16LE(Math.round(16384 * Math.sin((2 * Math.PI * TONE_HZ * i) / TONE_RATE)), i * 2);
  return second;
};

// Keeps `player` (a pacat reading raw samples) fed with the tone for as long as it runs: the sound server
// takes them at the pace it plays them, so the pipe stays full and the tone never stops.
function playTone(player) {
  const second = toneSecond();
  const { stdin } = player.child;
  stdin.on('error', () => {});
  const feed = () => {
    while (stdin.writable && stdin.write(second));
  };
  stdin.on('drain', feed);
  feed();
}

// A sound server of our own, so pages find a microphone (a silent one) and speakers: one null sink
// for each of `sinks` (the first is the default), described by its name, and for each of
// `monitorInputs` a microphone named after the sink with "-input" that hears what the sink plays, for
// each of `sineSources` a microphone that hears a steady tone, and for each of `toneSources` one that
// hears the same tone as a real microphone delivers it.
// The sound server's own sine source hands its readers the tone in blocks of up to two seconds,
// whatever latency they ask for: a reader waits for each block, and what it sends from one arrives in
// bursts. A tone source plays the tone into a null sink of its own in 10 ms blocks and is that sink's
// monitor, which delivers as it plays: what a time figure is measured against.
// The program reaches it through PULSE_SERVER; `tools` is the environment for paplay and parec.
export async function startSoundServer({
  sinks = ['silence'],
  monitorInputs = [],
  sineSources = [],
  toneSources = [],
} = {}) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-pulse-'));
  const socket = path.join(folder, 'native');
  const child = spawn(
    'pulseaudio',
    [
      '--daemonize=no',
      '--exit-idle-time=-1',
      '--disallow-exit',
      '-n',
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      ...sinks.map(
        (sink) => `--load=module-null-sink sink_name=${sink} sink_properties=device.description=${sink}`,
      ),
      // Browsers list no sink monitors as microphones, so each is offered through a source of its own.
      ...monitorInputs.map(
        (sink) =>
          `--load=module-remap-source source_name=${sink}-input master=${sink}.monitor source_properties=device.description=${sink}-input`,
      ),
      // Browsers list each as "Sine source at 440 Hz".
      ...sineSources.map((source) => `--load=module-sine-source source_name=${source} frequency=${TONE_HZ}`),
      ...toneSources.flatMap((source) => [
        `--load=module-null-sink sink_name=${source}-air sink_properties=device.description=${source}-air`,
        `--load=module-remap-source source_name=${source} master=${source}-air.monitor source_properties=device.description=${source}`,
      ]),
      '--load=module-null-source source_name=microphone',
    ],
    { env: { ...process.env, XDG_RUNTIME_DIR: folder, HOME: folder }, stdio: 'ignore' },
  );
  const deadline = Date.now() + HELPER_START_MS;
  while (!existsSync(socket)) {
    if (child.exitCode !== null) throw new Error(`pulseaudio exited with ${child.exitCode} before its socket came`);
    if (Date.now() > deadline) throw new Error(`pulseaudio made no socket ${socket} within ${HELPER_START_MS / 1000} s`);
    await sleep(50);
  }
  const tools = { ...process.env, PULSE_SERVER: `unix:${socket}`, XDG_RUNTIME_DIR: folder, HOME: folder };
  const running = new Set();
  // Runs a sound tool (paplay, parec, pacat) against this server, with a pipe to read from when `fed`;
  // `stop()` ends it, and the server's own stop ends whatever still runs.
  const run = (command, args, { fed = false } = {}) => {
    const tool = spawn(command, args, { env: tools, stdio: [fed ? 'pipe' : 'ignore', 'pipe', 'ignore'] });
    running.add(tool);
    return {
      child: tool,
      stop: () => {
        tool.kill('SIGKILL');
        running.delete(tool);
      },
    };
  };
  // Records a sink's monitor: `heard()` tells whether anything above a
  // whisper came, and `sound(timeout)` waits until it does.
  const record = (sink) => {
    const tool = run('parec', [
      `--device=${sink}.monitor`,
      '--format=s16le',
      '--channels=1',
      '--rate=48000',
      '--latency-msec=20',
    ]);
    let loud = false;
    const waiting = [];
    tool.child.stdout.on('data', (chunk) => {
      for (let i = 0; i + 1 < chunk.length && !loud; i += 2) loud = Math.abs(chunk.readInt16LE(i)) > 1000;
      if (loud) waiting.splice(0).forEach((resolve) => resolve());
    });
    return {
      heard: () => loud,
      sound: (timeout = 60_000) =>
        new Promise((resolve, reject) => {
          if (loud) return resolve();
          const timer = setTimeout(() => reject(new Error('no sound on ' + sink)), timeout);
          waiting.push(() => (clearTimeout(timer), resolve()));
        }),
      stop: tool.stop,
    };
  };
  for (const source of toneSources) playTone(run('pacat', [...TONE_FORMAT, '--latency-msec=10', `--device=${source}-air`], { fed: true }));
  return {
    server: `unix:${socket}`,
    tools,
    run,
    record,
    stop: () => {
      running.forEach((tool) => tool.kill('SIGKILL'));
      child.kill('SIGKILL');
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

const paintedWindowBinary = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../build/release/host/bodycam/painted_window',
);

// A window of painted_window on `display`, with its arguments ("solid", RRGGBB, x, y, width, height, or
// "moving", x, y, width, height); resolves to its X id and a stop.
export async function startPaintedWindow(display, args) {
  const child = spawn(paintedWindowBinary, args.map(String), {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const id = await new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error('painted_window exited with ' + code)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  return { id: Number(id), stop: () => child.kill('SIGTERM') };
}

// Starts `binary` on `display`; resolves to {browser, pageOf(label), stop()}.
// `prepare(configHome)` may put files in place before the program starts.
// A page that finds earlier "tolvo-" entries but no record of the version last seen takes itself for an update and
// opens the release notes over everything. The suites' pages count as having seen every version, unless a suite
// stores a version of its own: every document of the context from its start, and the pages already open now.
function markReleaseNotesSeen() {
  try {
    if (localStorage.getItem('tolvo-last-seen-version') === null)
      localStorage.setItem('tolvo-last-seen-version', '999.0.0');
  } catch {
    // Pages without storage (blank and data pages) open no release notes either.
  }
}
// Playwright's own waits (30 s) are too short for a page on a loaded machine; every context the suites use waits
// as long as the other waits on real work.
const PAGE_WAIT_MS = 60_000;
// How long a page has to say which window it is in.
const LABEL_ANSWER_MS = 3_000;

// Readies a context of either engine for the suites: its pages wait PAGE_WAIT_MS and open no release notes.
async function prepareContext(context) {
  context.setDefaultTimeout(PAGE_WAIT_MS);
  context.setDefaultNavigationTimeout(PAGE_WAIT_MS);
  await context.addInitScript(markReleaseNotesSeen);
  await Promise.all(context.pages().map((page) => page.evaluate(markReleaseNotesSeen).catch(() => {})));
}

// `configHome` starts it on the profile an earlier run left (see `startAgain`); the run then removes that
// folder at its stop.
export async function startApp({ binary, display, env = {}, args = [], prepare = () => {}, configHome: profile }) {
  const configHome = profile ?? mkdtempSync(path.join(os.tmpdir(), 'corvane-e2e-'));
  let ownsProfile = true;
  prepare(configHome);
  const port = await freePort();
  // Remote debugging through its own variable: when QTWEBENGINE_CHROMIUM_FLAGS
  // is set (start-up sets it), Qt ignores Chromium switches on the command line.
  const childEnv = {
    ...process.env,
    DISPLAY: display,
    XDG_CONFIG_HOME: configHome,
    XDG_DATA_HOME: path.join(configHome, 'data'),
    // Clips mode buffers its segments here.
    XDG_CACHE_HOME: path.join(configHome, 'cache'),
    // The single-instance lock lives here: each run has its own.
    XDG_RUNTIME_DIR: configHome,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    // No error reports leave the machine; a suite that wants them sets its own DSN.
    SENTRY_DSN: '',
    ...env,
  };
  if (process.getuid && process.getuid() === 0) childEnv.QTWEBENGINE_DISABLE_SANDBOX = '1';
  const child = spawn(binary, args, {
    env: childEnv,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  // A program ended by a signal answers the signal's name.
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  let proxy;
  let browser;
  let browserUrl;
  let disconnected;
  // Where in the output the line naming the current image's debugging port ends.
  let namedUpTo = 0;
  const connect = async (earlier) => {
    const devTools = await waitForDevTools(() => output, namedUpTo, child, Date.now() + HELPER_START_MS, earlier);
    ({ browserUrl, end: namedUpTo } = devTools);
    proxy = await startProxy(devTools.port);
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${proxy.address().port}`, { timeout: 60_000 });
    disconnected = new Promise((resolve) => browser.once('disconnected', resolve));
    await Promise.all(browser.contexts().map(prepareContext));
  };
  try {
    await connect();
  } catch (error) {
    child.kill('SIGKILL');
    throw new Error(error.message + '\n--- program output ---\n' + output);
  }

  // A page's window label, or a word for why it has none. Pages are asked all at once, each for a few seconds:
  // the page of a window that just closed can leave a question unanswered for good, which must not use up
  // the wait for the page asked for.
  const labelOf = (page) =>
    Promise.race([
      page
        .evaluate(() => window.__NIMBRA_INTERNALS__?.metadata.currentWindow.label ?? 'no label')
        .catch(() => 'gone'),
      sleep(LABEL_ANSWER_MS).then(() => 'no answer'),
    ]);
  const pageOf = async (label, timeout = 60_000) => {
    const deadline = Date.now() + timeout;
    let seen = [];
    while (Date.now() < deadline) {
      const pages = browser.contexts().flatMap((context) => context.pages());
      const labels = await Promise.all(pages.map(labelOf));
      const found = labels.indexOf(label);
      if (found >= 0) return pages[found];
      seen = pages.map((page, i) => `${labels[i]} at ${page.url()}`);
      await sleep(100);
    }
    throw new Error(
      `no page for window ${label}; the pages: ${seen.join(', ') || 'none'}\n--- program output ---\n${output}`,
    );
  };

  const stop = async () => {
    await browser.close().catch(() => {});
    proxy.close();
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000);
    const code = await exited;
    clearTimeout(timer);
    if (ownsProfile) rmSync(configHome, { recursive: true, force: true });
    // Our program takes SIGTERM the orderly way and ends with 0; a shell
    // test program without that handler ends by the signal itself. Any other
    // end is a fault on the way out (a crash, or a hang cut by SIGKILL).
    if (code !== 0 && code !== 'SIGTERM')
      throw new Error('the program ended with ' + code + '\n--- program output ---\n' + output);
  };

  // Starts the program a second time, as the system does for a "tolvo:" link:
  // it hands its arguments to this one and exits. Answers its exit code.
  const again = (args) => {
    const second = spawn(binary, args, {
      env: { ...childEnv, QTWEBENGINE_REMOTE_DEBUGGING: '' },
      stdio: 'ignore',
    });
    return new Promise((resolve) => {
      const timer = setTimeout(() => second.kill('SIGKILL'), 60_000);
      second.on('exit', (exitCode) => {
        clearTimeout(timer);
        resolve(exitCode);
      });
    });
  };

  // Ends the program the way a crash would: no exit path runs.
  const crash = async () => {
    child.kill('SIGKILL');
    await exited;
    await browser.close().catch(() => {});
    proxy.close();
  };

  // Follows a program that restarts itself: the same process runs a new image, with a browser of its own. Once
  // the earlier image's page connection has gone, connects to the new one; answers this handle, whose `browser`
  // and `pageOf` from then on reach the new image.
  const restarted = async () => {
    try {
      await disconnected;
      proxy.close();
      await connect(browserUrl);
    } catch (error) {
      throw new Error('no restart: ' + error.message + '\n--- program output ---\n' + output);
    }
    return handle;
  };

  // Once this program has ended (the test quit it), starts it again on the same profile with the same
  // environment, as a member starts it the next day; answers the new program's handle, which from then on
  // owns the profile. Fails when this one ended other than with exit code 0.
  const startAgain = async () => {
    ownsProfile = false;
    await stop();
    return startApp({ binary, display, env, args, configHome });
  };

  const handle = {
    get browser() {
      return browser;
    },
    pageOf,
    stop,
    startAgain,
    again,
    crash,
    restarted,
    exited,
    output: () => output,
    env: childEnv,
    configHome,
    pid: child.pid,
  };
  return handle;
}

// Calls a host command from the page; answers { value } or { error }.
export const call = (page, command, args = {}) =>
  page.evaluate(
    ([command, args]) =>
      window.__NIMBRA_INTERNALS__.invoke(command, args).then(
        (value) => ({ value }),
        (error) => ({ error: String(error) }),
      ),
    [command, args],
  );

// A `start_recording` configuration: one continuous recording at the picture's own size into `folder`, without
// sound or watermark, unless `changes` say otherwise.
export const recordingConfig = (folder, changes = {}) => ({
  mode: 'continuous',
  folder,
  targetHeight: 0,
  clipSeconds: 10,
  splitMinutes: 5,
  diskCapMb: 0,
  bitrateKbps: 0,
  includeMic: false,
  includeDesktopAudio: false,
  overlay: false,
  overlayName: '',
  overlaySubtitle: '',
  bufferSeconds: 30,
  ...changes,
});

// The Corvane program of the release build.
export const corvaneBinary = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../build/release/host/corvane',
);

// Runs Corvane on a display of its own for the tests of one file; `running.app`
// and `running.display` are set once the file's tests start.
export function useCorvane(options = {}) {
  const running = {};
  before(async () => {
    running.display = await startDisplay();
    running.app = await startApp({ binary: corvaneBinary, display: running.display.display, ...options });
  });
  after(async () => {
    await running.app?.stop();
    await running.display?.stop();
  });
  return running;
}

const webDist = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/dist');
const contentTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.ogg': 'audio/ogg',
  '.json': 'application/json',
};

// Serves the built front end on loopback, as a browser outside the desktop
// host would load it; unknown paths get index.html, as the web server does.
async function serveWeb(folder) {
  const server = http.createServer((request, response) => {
    const wanted = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let file = path.join(folder, wanted);
    if (!file.startsWith(folder + path.sep) || !existsSync(file) || statSync(file).isDirectory()) {
      file = path.join(folder, 'index.html');
    }
    response.writeHead(200, {
      'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
    });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// The service origin the web build calls: scripts/build gives it no
// VITE_SERVICE_ORIGIN, so it is the built-in one.
const builtServiceOrigin = 'https://api.corvane.app';
// The vehicle-pictures host a browser visit uses, which the fake service serves too.
const builtVehiclePicturesOrigin = 'https://vehicles.corvane.app';

// Hands what pages send to the built service origin (and vehicle-pictures host) to `service` (the fake service of
// test/service) instead. Requests are routed, and the pages still see the origin they were built with. Realtime
// sockets are opened on the fake service's address itself, so the browser alone decides when one closes: a proxy in
// between could outlive its page (a socket opened as the page navigates away reaches the proxy after the page is gone).
async function routeServiceTo(context, service) {
  const atService = (url) => service.origin + url.pathname + url.search;
  await context.route(
    (url) => url.origin === builtServiceOrigin || url.origin === builtVehiclePicturesOrigin,
    async (route) => {
      // A page may still call while its test stops the service: that call fails, not the test.
      try {
        const response = await route.fetch({ url: atService(new URL(route.request().url())) });
        await route.fulfill({ response });
      } catch {
        await route.abort().catch(() => {});
      }
    },
  );
  await context.addInitScript(
    ({ from, to }) => {
      const NativeWebSocket = window.WebSocket;
      window.WebSocket = class extends NativeWebSocket {
        constructor(url, protocols) {
          const address = String(url);
          super(address.startsWith(from) ? to + address.slice(from.length) : address, protocols);
        }
      };
    },
    { from: builtServiceOrigin.replace(/^http/, 'ws'), to: service.origin.replace(/^http/, 'ws') },
  );
}

const BROWSER_MARK = 'CORVANE_E2E_BROWSER';

// Debian's Chromium, headless, with the built front end served at `origin`.
// Every page it opens records its errors in `errorsOf(page)`. With `service`,
// the pages' service calls reach that fake service; `args` go to Chromium and `contextOptions` to its
// contexts (a phone's screen, touch and user agent, for instance): `context`, and those `newContext` makes.
// A suite whose pages draw with WebGL says `webgl: true`: it keeps the software GL for them.
export async function startBrowser({
  folder = webDist,
  service,
  args = [],
  contextOptions = {},
  webgl = false,
} = {}) {
  const server = await serveWeb(folder);
  // What this browser starts carries the mark, so that its stop can find what outlives it: Chromium's crash
  // handler leaves its browser's process tree and stays after the browser has gone.
  const mark = randomUUID();
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    env: { ...process.env, [BROWSER_MARK]: mark },
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      // With no GPU here Chromium would composite through its software GL, which costs seconds per page on a
      // busy machine; its own software compositor draws the same pages, all but WebGL's.
      ...(webgl ? [] : ['--disable-gpu', '--disable-software-rasterizer']),
      ...(service?.rooms ? chromiumRoomFlags : []),
      ...args,
    ],
  });
  const errors = new WeakMap();
  // A context is a machine of its own: its pages share storage and a session with each other only.
  const newContext = async () => {
    const context = await browser.newContext(contextOptions);
    await prepareContext(context);
    // Nothing leaves the machine: what the pages send elsewhere (error reports)
    // is answered here, empty.
    await context.route(
      (url) => url.hostname !== 'localhost' && url.hostname !== '127.0.0.1',
      (route) => route.fulfill({ status: 204, headers: { 'access-control-allow-origin': '*' } }),
    );
    // Routes added later are asked first.
    if (service) await routeServiceTo(context, service);
    context.on('page', (page) => watchErrors(page, errors));
    return context;
  };
  return {
    browser,
    context: await newContext(),
    newContext,
    origin: `http://localhost:${server.address().port}`,
    errorsOf: (page) => errors.get(page) ?? [],
    stop: async () => {
      await browser.close().catch(() => {});
      server.close();
      for (const { pid } of processesWithEnv(BROWSER_MARK, mark)) {
        try {
          process.kill(pid, 'SIGTERM');
        } catch {
          // gone meanwhile
        }
      }
    },
  };
}

// Corvane on `display` with its service calls, its map tiles and its vehicle
// pictures going to `service`, the fake community service of test/service (set to reach the room server on
// loopback when the service has one); `prepare` gets the config home before the program starts.
export const startCorvaneAgainst = (service, display, env = {}, prepare = undefined) =>
  startApp({
    binary: corvaneBinary,
    display,
    env: {
      CORVANE_SERVICE_ORIGIN: service.origin,
      CORVANE_TILES_ORIGIN: service.origin,
      CORVANE_VEHICLE_PICTURES_ORIGIN: service.origin,
      ...(service.rooms ? roomsAppEnv : {}),
      ...env,
    },
    prepare,
  });

/**
 * The fake community service of a suite's members. It runs with the room server beside it, which its channel,
 * whisper and bodycam rooms are on, as for members on machines of their own; Debian's Chromium and the
 * desktop window started against it are set to reach that server on loopback. `rooms: 'memory'` gives the
 * page's own in-memory rooms ("memory:" urls) instead, for the suites that look into those rooms from the
 * page (what a room was handed, when its microphone opened, what its VP8 encoder made), which a room on the
 * server does not show, and for those that read whole screens of a member who joins a channel in voice
 * activation: on the room server the join opens a microphone, which the machine lacks, and the warning that
 * says so comes over the screen at its own time. `options` go to the service. Answers the service; with the room server, `rooms` is
 * what `startServiceWithRooms` answers, and `stop()` stops both.
 */
export async function startSuiteService({ rooms = 'server', ...options } = {}) {
  if (rooms === 'memory') return startService(options);
  const served = await startServiceWithRooms(undefined, options);
  const stopService = served.service.stop;
  return Object.assign(served.service, {
    rooms: served,
    stop: async () => {
      await stopService();
      await served.rooms.stop();
    },
  });
}

// For the tests of one file: the fake community service (`running.service`, reset before each test, with its
// `rooms` as `startSuiteService` takes them) and Debian's Chromium (`running.browser`, started with
// `browserOptions` as `startBrowser` takes them) calling it.
export function useServiceAndBrowser({ rooms, ...browserOptions } = {}) {
  const running = {};
  before(async () => {
    running.service = await startSuiteService({ rooms });
    running.browser = await startBrowser({ ...browserOptions, service: running.service });
  });
  after(async () => {
    await running.browser?.stop();
    await running.service?.stop();
  });
  beforeEach(() => running.service.control.reset());
  return running;
}

// For the tests of one file: the fake community service (`running.service`,
// reset before each test, with its `rooms` as `startSuiteService` takes them), Debian's Chromium
// (`running.browser`) and Corvane (`running.app`, with `appEnv()` added to its environment) calling it.
export function useBothPlaces({ appEnv = () => ({}), rooms } = {}) {
  const running = {};
  before(async () => {
    running.service = await startSuiteService({ rooms });
    running.browser = await startBrowser({ service: running.service });
    running.display = await startDisplay();
    running.app = await startCorvaneAgainst(running.service, running.display.display, appEnv());
  });
  after(async () => {
    await running.app?.stop();
    await running.display?.stop();
    await running.browser?.stop();
    await running.service?.stop();
  });
  // Each test starts with no Chromium page of an earlier one: a page left at its login screen still reads the
  // storage the next test signs in with, and would connect as that member beside the test's own page.
  beforeEach(async () => {
    running.service.control.reset();
    await Promise.all(running.browser.context.pages().map((page) => page.close()));
  });
  return running;
}

// The two places the bundle runs against the fake service, as `useBothPlaces`
// starts them. Each `open()` answers a page, its errors, the address of the
// bundle and the service origin the page calls.
export const placesOf = (running) => [
  {
    name: 'Debian Chromium',
    open: async () => {
      const page = await running.browser.context.newPage();
      // The bundle's own service origin, which the harness hands to the fake service.
      return {
        page,
        errors: running.browser.errorsOf(page),
        base: running.browser.origin + '/',
        service: builtServiceOrigin,
      };
    },
  },
  desktopPlace(running),
];

/** The desktop window of `running.app` as a place of `placesOf`. */
export const desktopPlace = (running) => ({
  name: 'the desktop window',
  open: async () => {
    const page = await running.app.pageOf('main');
    return {
      page,
      errors: watchErrors(page),
      base: 'app://localhost/',
      service: running.service.origin,
      settingsFile: path.join(appConfigFolder(running.app.configHome), 'settings.json'),
    };
  },
});

/** The program's own folder in a config home: where it keeps its settings and sessions. */
export const appConfigFolder = (configHome) => path.join(configHome, 'com.velqur5a.nimbra-app');

// The keys the desktop program keeps a copy of in its settings file, and loads from there over the page's
// storage at every start of its main page.
const isMirroredKey = (key) =>
  key.startsWith('tolvo-') ||
  ['theme', 'design', 'overlay-enabled', 'map-overlay-enabled', 'alert-overlay-enabled'].includes(key);

/** Leaves only a member's session `token` and the `storage` entries in the page's storage. */
export const storeSession = (page, token, storage = {}) =>
  page.evaluate(
    ([token, storage]) => {
      localStorage.clear();
      localStorage.setItem('tolvo.session-token', token);
      for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    },
    [token, storage],
  );

// In the desktop window the overlay's event sounds and proximity alerts read the map feed too: with them off the
// live map is its only reader.
export const QUIET_MAP = { 'tolvo-event-sounds': 'false', 'tolvo-proximity-alerts': 'false' };

/**
 * Opens `place` signed in as a new member of the fake service (`member`), in English, with the microphone consent
 * given and the `storage` entries besides, once the signed-in layout is up.
 */
export async function openSignedIn(running, place, member, storage = {}) {
  const token = running.service.control.addMember(member);
  const opened = await place.open();
  // The storage is set from a picture of the origin rather than from the program's page, which would first run
  // on an earlier test's session, unknown to the reset service, and log its refusals.
  await opened.page.goto(opened.base + 'images/overlay-preview-game.webp');
  // What the page logged before it left the earlier session's program is not this test's.
  opened.errors.splice(0);
  const stored = { 'tolvo-locale': 'en', 'tolvo-mic-consent': '1', ...storage };
  await storeSession(opened.page, token, stored);
  // The desktop program would load an earlier test's settings over these: its settings file gets them too.
  const mirrored = Object.entries(stored).filter(([key]) => isMirroredKey(key));
  if (opened.settingsFile) {
    mkdirSync(path.dirname(opened.settingsFile), { recursive: true });
    writeFileSync(opened.settingsFile, JSON.stringify(Object.fromEntries(mirrored)));
  }
  await opened.page.goto(opened.base + 'index.html');
  await opened.page.locator('[data-view="desktop-layout"]').waitFor();
  const keys = mirrored.map(([key]) => key);
  const loaded = await opened.page.evaluate((keys) => keys.map((key) => localStorage.getItem(key)), keys);
  assert.deepEqual(Object.fromEntries(keys.map((key, i) => [key, loaded[i]])), Object.fromEntries(mirrored));
  return opened;
}

/** Opens the settings window as the app's own buttons do: `detail` names a `tab` or a `setting`. */
export const openSettings = (page, detail) =>
  page.evaluate((detail) => window.dispatchEvent(new CustomEvent('tolvo:open-settings', { detail })), detail);

// Collects a page's uncaught errors and console errors.
export function watchErrors(page, errors = new WeakMap()) {
  const seen = [];
  errors.set(page, seen);
  page.on('pageerror', (error) => seen.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && seen.push(message.text()));
  return seen;
}

/**
 * Follows a provider page's answer (the redirect that carries the new session cookie) to the hand-off page, as
 * the system browser would; answers the "tolvo:" link the hand-off ends with.
 */
export async function followHandOff(providerAnswer) {
  assert.equal(providerAnswer.status, 302);
  const handoff = await fetch(providerAnswer.headers.get('location'), {
    redirect: 'manual',
    headers: { cookie: providerAnswer.headers.get('set-cookie').split(';')[0] },
  });
  assert.equal(handoff.status, 200);
  return handBackLinkOf(await handoff.text());
}

/**
 * A stand-in `xdg-open` for the file's tests that only writes each address down: put `folder` first on the
 * program's PATH; `opened()` answers the addresses so far, oldest first.
 */
export function systemBrowserStandIn() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-browser-'));
  const log = path.join(folder, 'opened');
  writeFileSync(path.join(folder, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(path.join(folder, 'xdg-open'), 0o755);
  after(() => rmSync(folder, { recursive: true, force: true }));
  const opened = () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
  return { folder, opened };
}
