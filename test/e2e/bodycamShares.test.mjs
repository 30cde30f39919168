// Ten bodycam shares in a row from the desktop window over the room server, as a member shares through an
// evening: each one publishes a moving 1280 × 720 window into the bodycam room until the server has its
// packets, then stops. What the host holds after the first share (its resident memory, its threads, its open
// files) it holds after the tenth: the room client, its tracks and its frame buffers go with each share.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { shareOnce } from './bodycamShareCycle.mjs';
import { call, eventually, startPaintedWindow } from './harness.mjs';
import { mib, processFigures } from './processTree.mjs';
import { startRoomsDesk } from './roomsDesk.mjs';

const SHARES = 10;
// Far above what allocator noise and the page's caches move over nine shares, far below what one share's room
// (its peer connections, encoder and frame buffers) weighs: tens of MiB each.
const GROWTH_LIMIT_MIB = 60;

let desk;
let window;
before(async () => {
  desk = await startRoomsDesk([]);
  window = await startPaintedWindow(desk.running.display.display, ['moving', 0, 0, 1280, 720]);
});
after(async () => {
  window?.stop();
  await desk?.stop();
});

test(`after the first of ${SHARES} shares the host keeps no more memory, threads or open files`, async (t) => {
  // Sharing is a right of the member's roles; an administrator holds every right.
  desk.running.service.control.setMe({ isAdmin: true });
  const { page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' });
  const { rooms } = desk.running;
  const pid = desk.running.app.pid;
  // What the host holds once a share has come and gone, its memory given back to the system as the page's own
  // timer asks every few minutes.
  const settled = async () => {
    await call(ana, 'clean_memory');
    return processFigures(pid);
  };
  const figures = [];
  for (let share = 1; share <= SHARES; share++) {
    await shareOnce(ana, rooms, 'u1');
    figures.push(await settled());
  }
  const [first] = figures;
  const table = figures.map((f, i) => `${i + 1}: ${mib(f.rss)} MiB, ${f.threads} threads, ${f.files} files`);
  const growth = mib(figures.at(-1).rss - first.rss);
  t.diagnostic(`the host after each share: ${table.join('; ')}`);
  assert.ok(growth < GROWTH_LIMIT_MIB, `the host grew by ${growth} MiB after the first share:\n${table.join('\n')}`);
  // The room's threads and sockets end a little after it: they are waited for.
  await eventually(async () => {
    const now = await settled();
    return now.threads <= first.threads && now.files <= first.files;
  }, `threads and open files back to ${first.threads} and ${first.files}:\n${table.join('\n')}`);
});
