// What the HUD costs the machine, in one run under Xvfb, openbox and xcompmgr over a screen-sized game: the CPU
// time of Corvane's processes (the host and its web engine's processes) and, beside it, of the X server, the
// compositor and the other helpers, over 30 s windows (one core = 100 %), and Corvane's own split (the host's
// display compositor, software GL and other threads, and the web engine's page processes), with the HUD hidden
// (overlays off), with the mini map and the GPS shown
// and a 1 Hz feed that stands still (shown and idle), and with the same feed driving along a route (navigating).
// The HUD is opened and laid out by the main window's overlay window manager over the game's area, as the
// program does.
// Targets: navigating at most 2x shown and idle; shown and idle at most 1.5x overlays off.
// Run after a release build and the web build: node test/bench/overlay_cost.mjs [seconds]
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { call } from '../e2e/harness.mjs';
import { startOverlayDesk } from '../e2e/overlayDesk.mjs';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const windowS = Number(process.argv[2] ?? 30);
const ticksPerS = 100;

// Every process's parent and its CPU time in clock ticks, from /proc.
function processTable() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      table.set(Number(name), {
        parent: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]),
      });
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

// Where the host process's own time goes, by its threads' names: the web engine's display compositor, the
// software GL rasteriser's threads (the machine has no GPU) and the rest of the host.
const hostParts = { display_compositor: /^VizCompositorTh/, software_gl: /^llvmpipe/ };
function hostThreadTicks(pid) {
  const parts = Object.fromEntries([...Object.keys(hostParts), 'rest_of_host'].map((part) => [part, 0]));
  for (const thread of readdirSync(`/proc/${pid}/task`)) {
    try {
      const stat = readFileSync(`/proc/${pid}/task/${thread}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const part = Object.keys(hostParts).find((key) => hostParts[key].test(name)) ?? 'rest_of_host';
      parts[part] += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return parts;
}

// The CPU ticks of the processes under each root (the roots included).
function ticksUnder(roots) {
  const table = processTable();
  const inTree = (pid, root) => {
    for (let at = pid; at > 1; at = table.get(at)?.parent ?? 0) if (at === root) return true;
    return false;
  };
  return roots.map((root) =>
    [...table].filter(([pid]) => inTree(pid, root)).reduce((sum, [, { ticks }]) => sum + ticks, 0),
  );
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const route = {
  id: 7,
  points: [
    [100, 500],
    [1100, 500],
    [1100, 900],
  ],
  limits: [50, 50],
};
const players = Array.from({ length: 20 }, (_, i) => ({
  Player: `P${i} name:p${i}`,
  Team: 'police',
  Callsign: `1-${i}`,
  Location: { LocationX: 200 + 40 * i, LocationY: 300 + 13 * i },
}));

function mapPayload(me) {
  return {
    players,
    alarms: [],
    lostSignals: [],
    qrrs: [],
    me,
    interactive: false,
    follow: true,
    followZoom: 3,
    expanded: false,
    compass: false,
    callMaxAgeS: 180,
    respondingTo: null,
    selfId: 'me',
    selfMarker: 'dot',
    roadAlerts: [],
    merged: false,
  };
}

// The GPS payload at second `s`: standing at the route's start without a destination, or driving along it.
function gpsPayload(s, driving) {
  const along = driving ? 20 + 15 * s : 20;
  const me = {
    x: 100 + along,
    y: 500,
    heading: 90,
    speedKmh: driving ? 34 : 0,
  };
  return driving
    ? {
        mode: 'full',
        status: 'active',
        me,
        route,
        along,
        followRoute: true,
        dest: { x: 1100, y: 900, label: 'Harbour' },
      }
    : { mode: 'full', status: 'idle', me };
}

// The game fills the screen; the HUD's bounds are the game's area, its slots where the member put them.
const game = { x: 0, y: 0, w: 1600, h: 1000 };
const slots = {
  map: { x: 240, y: 190, w: 400, h: 300 },
  gps: { x: 660, y: 190, w: 440, h: 220 },
};
const here = path.dirname(fileURLToPath(import.meta.url));
const manager = await buildTestBundle(path.join(here, '../e2e/overlayWindows/desk.ts'), 'overlayCostDesk');
const desk = await startOverlayDesk({
  gamePlace: [game.x, game.y, game.w, game.h],
  openHud: async (main) => {
    await main.evaluate(manager);
    await main.evaluate(
      async ({ game, slots }) => {
        const manager = window.overlayWindowManager;
        for (const [kind, slot] of Object.entries(slots)) {
          await manager.registerSlot(kind);
          await manager.resizeSlot(kind, slot.w, slot.h);
          await manager.placeSlot(kind, slot.x, slot.y);
        }
        await manager.setHudBounds(game);
      },
      { game, slots },
    );
  },
});
const compositor = spawn('xcompmgr', [], {
  env: { ...process.env, DISPLAY: desk.display.display },
  stdio: 'ignore',
});
const timer = setTimeout(() => {
  console.error('the benchmark did not finish within 10 minutes');
  process.exit(1);
}, 600_000);
try {
  const emit = (event, payload) =>
    desk.main.evaluate(
      ([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload),
      [event, payload],
    );
  let second = 0;
  let driving = false;
  const feed = setInterval(() => {
    second += 1;
    const gps = gpsPayload(second, driving);
    void emit('overlay:map', mapPayload({ x: gps.me.x, y: gps.me.y, heading: 90 })).catch(() => {});
    void emit('overlay:gps', gps).catch(() => {});
  }, 1000);
  const measure = async (what) => {
    // A settling pause first, so that the last window's animations are over.
    await sleep(5000);
    // Everything this script started (the X server, the compositor, the window manager, the game) and Corvane.
    const before = ticksUnder([desk.app.pid, process.pid]);
    const hostBefore = hostThreadTicks(desk.app.pid);
    await sleep(windowS * 1000);
    const after = ticksUnder([desk.app.pid, process.pid]);
    const hostAfter = hostThreadTicks(desk.app.pid);
    const percent = (ticks) => +((100 * ticks) / ticksPerS / windowS).toFixed(1);
    const corvane = after[0] - before[0];
    const host = Object.fromEntries(
      Object.keys(hostAfter).map((part) => [part, percent(hostAfter[part] - hostBefore[part])]),
    );
    const hostTotal = Object.keys(hostAfter).reduce(
      (sum, part) => sum + hostAfter[part] - hostBefore[part],
      0,
    );
    return {
      what,
      corvane_percent: percent(corvane),
      corvane_parts_percent: { ...host, page_processes: percent(corvane - hostTotal) },
      x_server_and_helpers_percent: percent(after[1] - before[1] - corvane),
    };
  };

  await call(desk.main, 'plugin:window|hide', { label: 'overlay-hud' });
  const off = await measure('overlays off');
  await call(desk.main, 'plugin:window|show', { label: 'overlay-hud' });
  const idle = await measure('HUD shown and idle');
  driving = true;
  const navigating = await measure('HUD shown and navigating');
  clearInterval(feed);
  const ratio = (a, b) => +(a.corvane_percent / b.corvane_percent).toFixed(2);
  console.log(
    JSON.stringify({
      window_s: windowS,
      windows: [off, idle, navigating],
      navigating_over_idle: ratio(navigating, idle),
      idle_over_off: ratio(idle, off),
      within_targets: ratio(navigating, idle) <= 2 && ratio(idle, off) <= 1.5,
    }),
  );
} finally {
  clearTimeout(timer);
  compositor.kill('SIGTERM');
  await desk.stop();
}
