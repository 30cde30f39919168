// What the room server costs a suite that uses it in place of the in-page memory room: in Debian's Chromium,
// headless, with the program's livekit-client room, (1) how long a join takes, on which path it went (the
// single-connection path "/rtc/v1", which livekit-client tries first, or "/rtc" after a refusal of it) and how
// long a fallback took; (2) the CPU time, over the wall time, of the browser and of the room server (this
// process) while `members` pages sit in one room, each publishing a tone that every other page receives.
// Run after `npm run build` in web: node test/bench/room_join.mjs [members] [joins] [seconds]
import { readFileSync, readdirSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { buildTestBundle } from '../e2e/testBundle.mjs';
import { chromiumRoomFlags } from '../rooms/chromiumFlags.mjs';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { signRoomToken } from '../rooms/token.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [members = 4, joins = 20, seconds = 20] = process.argv.slice(2).map(Number);
const keys = { apiKey: 'APIbench', apiSecret: 'the-bench-secret-0123456789abcdef0123' };
const TICKS = 100;
setTimeout(() => {
  console.error('room join bench: no end after 10 minutes');
  process.exit(1);
}, 600_000).unref();

// The CPU time (s) of every process below this one: the browser's and the driver's.
function childrenCpu() {
  const parents = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      times.set(Number(name), (Number(fields[11]) + Number(fields[12])) / TICKS);
    } catch {
      // Gone meanwhile.
    }
  }
  let total = 0;
  for (const [pid, time] of times) {
    for (let up = parents.get(pid); up; up = parents.get(up)) {
      if (up === process.pid) {
        total += time;
        break;
      }
    }
  }
  return total;
}
const ownCpu = () => {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1e6;
};

// A loopback proxy in front of the room server that notes when each request's first line arrives.
async function noteRequests(target) {
  const seen = [];
  const proxy = net.createServer((client) => {
    const upstream = net.connect(target, '127.0.0.1');
    client.once('data', (chunk) => {
      const line = String(chunk).split('\r\n', 1)[0];
      seen.push({ path: line.split(' ')[1]?.split('?')[0], at: performance.now() });
    });
    client.pipe(upstream).pipe(client);
    const end = () => (client.destroy(), upstream.destroy());
    client.on('error', end);
    upstream.on('error', end);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return { seen, port: proxy.address().port, close: () => proxy.close() };
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => value.toFixed(1) + ' ms';

const bundle = await buildTestBundle(path.join(here, '../rooms/livekitPage/page.ts'), 'roomPage', {
  alias: [{ find: /^livekit-client$/, replacement: path.join(here, '../../web/node_modules/livekit-client/dist/livekit-client.esm.mjs') }],
});
const server = await startRoomServer(keys);
const proxy = await noteRequests(server.port);
const web = http.createServer((_request, response) => response.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>room</title>'));
await new Promise((resolve) => web.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...chromiumRoomFlags],
});
const openPage = async () => {
  const page = await (await browser.newContext()).newPage();
  await page.goto(`http://127.0.0.1:${web.address().port}/`);
  await page.addScriptTag({ content: bundle });
  return page;
};

try {
  // (1) Joins one after another, each into a room of its own, timed from the page.
  const page = await openPage();
  const total = [];
  const fallback = [];
  let single = 0;
  for (let i = 0; i < joins; i++) {
    const token = signRoomToken({ ...keys, identity: 'joiner', room: 'join-' + i });
    proxy.seen.length = 0;
    const started = performance.now();
    await page.evaluate(([url, given]) => roomPage.connect(url, given), [`ws://localhost:${proxy.port}`, token]);
    const joined = performance.now();
    await page.evaluate(() => roomPage.disconnect());
    const first = proxy.seen.find((request) => request.path === '/rtc/v1');
    const old = proxy.seen.find((request) => request.path === '/rtc');
    total.push(joined - started);
    if (first && old) fallback.push(old.at - first.at);
    else if (first) single += 1;
  }
  await page.context().close();
  console.log(`join over the room server, ${joins} joins: p50 ${ms(percentile(total, 0.5))}, p95 ${ms(percentile(total, 0.95))}`);
  console.log(`${single} of ${joins} joins over "/rtc/v1" alone`);
  if (fallback.length > 0)
    console.log(
      `${fallback.length} fell back to "/rtc", "/rtc/v1" to "/rtc": p50 ${ms(percentile(fallback, 0.5))}, ` +
        `p95 ${ms(percentile(fallback, 0.95))}`,
    );

  // (2) `members` pages in one room, each sending a tone every other one receives.
  const pages = [];
  for (let i = 0; i < members; i++) {
    const member = await openPage();
    const token = signRoomToken({ ...keys, identity: 'member-' + i, room: 'together' });
    await member.evaluate(([url, given]) => roomPage.connect(url, given), [server.url, token]);
    await member.evaluate((frequency) => roomPage.publishTone(frequency), 300 + 100 * i);
    pages.push(member);
  }
  const deadline = Date.now() + 60_000;
  while (Date.now() < deadline) {
    const heard = await Promise.all(pages.map((member) => member.evaluate(() => roomPage.heard().length)));
    if (heard.every((count) => count === members - 1)) break;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const [browserBefore, serverBefore, wallBefore] = [childrenCpu(), ownCpu(), performance.now()];
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = (performance.now() - wallBefore) / 1000;
  const browserShare = (childrenCpu() - browserBefore) / wall;
  const serverShare = (ownCpu() - serverBefore) / wall;
  console.log(
    `${members} members in one room, each heard by the others, over ${seconds} s: browser ${(100 * browserShare).toFixed(1)} % ` +
      `of a core (${((100 * browserShare) / members).toFixed(1)} % a member), room server ${(100 * serverShare).toFixed(1)} % ` +
      `(${((100 * serverShare) / members).toFixed(1)} % a member)`,
  );
} finally {
  await browser.close();
  web.close();
  proxy.close();
  await server.stop();
}
