// The overlay over a game on a desktop of its own, for the overlay's suite and its benchmark: Xvfb with
// openbox, a "game" window filling the screen that logs the button presses it gets, Corvane, and its HUD
// window "overlay-hud" opened over the game (transparent, frameless, always on top, out of the task bar, not
// focused), by the suite itself or by the front end's window manager. The probe moves and clicks the pointer
// through XTest and reads windows' input regions.
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { call, corvaneBinary, decodePng, eventually, startApp, startDisplay, startOpenbox } from './harness.mjs';

const build = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/release');
export const hudPlace = { x: 200, y: 150, width: 900, height: 600 };

// A helper program whose standard output is read a line at a time.
export function startLineProgram(binary, args, env) {
  const child = spawn(binary, args, { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  const waiting = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    const next = waiting.shift();
    if (next) next(line);
    else lines.push(line);
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // The next line, or a rejection once the program has ended.
  const nextLine = () =>
    lines.length
      ? Promise.resolve(lines.shift())
      : Promise.race([
          new Promise((resolve) => waiting.push(resolve)),
          exited.then((code) => Promise.reject(new Error(`${path.basename(binary)} ended with ${code}`))),
        ]);
  return { child, lines, nextLine };
}

// The HUD as the overlay's own suite opens it: made directly through the shell, then click-through.
export async function openTestHud(main) {
  const options = {
    label: 'overlay-hud',
    url: 'overlay.html?overlay=hud',
    title: 'Corvane Overlay — HUD',
    ...hudPlace,
    transparent: true,
    decorations: false,
    alwaysOnTop: true,
    skipTaskbar: true,
    resizable: false,
    focus: false,
    shadow: false,
  };
  const created = await call(main, 'plugin:webview|create_webview_window', { options });
  if (created.error) throw new Error(created.error);
  await call(main, 'plugin:window|set_ignore_cursor_events', { label: 'overlay-hud', value: true });
}

// `openHud` (given the main page) opens the HUD window; the desk then waits for its page and its window. The game
// fills the screen unless `gamePlace` ([x, y, width, height]) says otherwise.
export async function startOverlayDesk({ openHud = openTestHud, gamePlace = [0, 0, 1600, 1000] } = {}) {
  const display = await startDisplay();
  const env = { ...process.env, DISPLAY: display.display };
  const x = (tool, ...args) => execFileSync(tool, args, { env }).toString();
  const helpers = [];
  let app;
  const stop = async () => {
    try {
      await app?.stop();
    } finally {
      for (const helper of helpers) helper.kill('SIGTERM');
      await display.stop();
    }
  };
  try {
    helpers.push(await startOpenbox(display.display));
    app = await startApp({ binary: corvaneBinary, display: display.display });
    const main = await app.pageOf('main');
    await main.waitForFunction(() => document.readyState === 'complete');

    // After Corvane, so that the game is above its main window, as a game the member plays is.
    const game = startLineProgram(
      path.join(build, 'host/overlay/overlay_game_window'),
      gamePlace.map(String),
      env,
    );
    helpers.push(game.child);
    const gameWindow = (await game.nextLine()).split(' ')[1];
    const presses = () => game.lines.splice(0).map((line) => line.split(' ').slice(1).map(Number));

    await openHud(main);
    const hud = await app.pageOf('overlay-hud');
    await hud.waitForFunction(() => document.readyState === 'complete');
    await hud.evaluate(() => {
      window.downs = [];
      document.addEventListener('mousedown', (event) => window.downs.push([event.screenX, event.screenY]));
    });
    const hudWindow = await eventually(
      () => x('xdotool', 'search', '--onlyvisible', '--name', '^Corvane Overlay').trim().split('\n')[0],
      'the HUD window on the display',
    );

    const probe = startLineProgram(path.join(build, 'host/overlay/overlay_probe'), [], env);
    helpers.push(probe.child);
    const ask = async (line) => {
      probe.child.stdin.write(line + '\n');
      return probe.nextLine();
    };
    const waitFor = async (command, px, py, mode) => {
      const answer = await ask(`${command} ${hudWindow} ${px} ${py} ${mode}`);
      if (!answer.startsWith('after ')) throw new Error(`the HUD ${mode} clicks at ${px}, ${py}: ${answer}`);
      return Number(answer.split(' ')[1]);
    };
    // The window's upper-left corner on the screen, as the X server has it.
    const origin = (id) => {
      const info = x('xwininfo', '-id', id);
      return [/Absolute upper-left X:\s+(-?\d+)/, /Absolute upper-left Y:\s+(-?\d+)/].map((r) =>
        Number(r.exec(info)[1]),
      );
    };
    return {
      display,
      app,
      main,
      hud,
      hudWindow,
      gameWindow,
      presses,
      x,
      origin,
      ask,
      setRegions: (rects) => call(main, 'set_overlay_hit_regions', { label: 'overlay-hud', rects }),
      // The HUD's input region as rectangles [x, y, w, h] in screen pixels.
      region: async () => {
        const [left, top] = origin(hudWindow);
        const answer = await ask('region ' + hudWindow);
        if (!answer.startsWith('region')) throw new Error('the HUD region: ' + answer);
        return answer
          .split(' ')
          .slice(1)
          .map((rect) => rect.split(',').map(Number))
          .map(([rx, ry, w, h]) => [rx + left, ry + top, w, h]);
      },
      // Waits until the HUD takes clicks at (px, py) ("taking") or lets them through ("through"); answers
      // the milliseconds that took. moveAndWait moves the pointer there first and times from its arrival.
      waitFor: (px, py, mode) => waitFor('wait', px, py, mode),
      moveAndWait: (px, py, mode) => waitFor('move-wait', px, py, mode),
      move: (px, py) => ask(`move ${px} ${py}`),
      // The colour [r, g, b] the screen shows at (px, py).
      pixel: async (px, py) => {
        const answer = await ask(`pixel ${px} ${py}`);
        if (!answer.startsWith('pixel ')) throw new Error(`the screen at ${px}, ${py}: ${answer}`);
        return answer.split(' ').slice(1).map(Number);
      },
      // Has the game ask the window manager for states, as "add _NET_WM_STATE_FULLSCREEN".
      askGame: (line) => game.child.stdin.write(line + '\n'),
      click: (px, py) => ask(`click ${px} ${py}`),
      stop,
    };
  } catch (error) {
    const output = app?.output() ?? '';
    await stop().catch(() => {});
    throw new Error(error.message + '\n--- program output ---\n' + output);
  }
}

/**
 * Lays the HUD out with its alert slot at `slot` ({x, y, w, h, visible} in the HUD window's pixels), shows an
 * alert there and waits until its card has finished rising in.
 */
export async function showAlertCard(desk, slot) {
  await eventually(() => desk.hud.evaluate(() => document.readyState === 'complete'), 'the HUD page to load');
  const emit = (event, payload) =>
    desk.main.evaluate(([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload), [event, payload]);
  await emit('overlay:hud-layout', { slots: { alert: slot } });
  await desk.hud.waitForSelector('[data-slot="alert"]');
  await emit('overlay:alert', {
    id: 1,
    team: 'police',
    description: 'Shots fired',
    location: 'Vinewood Blvd',
    color: '#3b82f6',
    durationMs: 3_600_000,
  });
  await eventually(
    () =>
      desk.hud.evaluate(() => {
        const alert = document.querySelector('[role="alert"][data-phase="show"]');
        return alert && getComputedStyle(alert).opacity === '1' && document.getAnimations().length === 0;
      }),
    'the alert card to finish rising in',
  );
}

/** The HUD page's own pixel at a point of its window as [r, g, b, alpha], from a screenshot that keeps its transparency. */
export async function hudPixel(desk, [x, y]) {
  const { width, rgba } = decodePng(await desk.hud.screenshot({ omitBackground: true }));
  const at = (y * width + x) * 4;
  return [...rgba.subarray(at, at + 4)];
}
