// The fake service and its room server, run as `scripts/run` runs them, take requests they cannot read (a
// request line, header, upgrade or body) with a 400 or a closed socket, and go on serving their members.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { callService, memberSocket } from './serviceCall.mjs';

let child;
let serviceOrigin;
let roomsOrigin;
const stderr = [];

before(async () => {
  child = spawn(process.execPath, [new URL('./main.mjs', import.meta.url).pathname, '--rooms'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stderr.on('data', (chunk) => stderr.push(String(chunk)));
  const roomsLine = new Promise((resolve) => {
    child.stderr.on('data', () => {
      const found = /room server: listening at ws:\/\/(\S+)/.exec(stderr.join(''));
      if (found) resolve(`http://${found[1]}`);
    });
  });
  const [line] = await once(child.stdout, 'data');
  serviceOrigin = String(line).trim();
  roomsOrigin = await roomsLine;
});
after(async () => {
  if (child.exitCode !== null) return;
  child.kill('SIGTERM');
  await once(child, 'exit');
});

/** Sends `bytes` on a fresh connection to `origin`; answers what came back before the server closed or 5 s. */
async function sendRaw(origin, bytes) {
  const { hostname, port } = new URL(origin);
  const socket = net.connect(Number(port), hostname === 'localhost' ? '127.0.0.1' : hostname);
  const answer = [];
  socket.on('data', (chunk) => answer.push(chunk));
  await once(socket, 'connect');
  socket.end(bytes);
  await Promise.race([once(socket, 'close'), new Promise((resolve) => setTimeout(resolve, 5_000))]);
  socket.destroy();
  return Buffer.concat(answer).toString('latin1');
}

const UPGRADE = 'Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==';
const MALFORMED = [
  ['an address that is no address', 'GET http://[ HTTP/1.1\r\nHost: x\r\n\r\n'],
  ['an upgrade to no address', `GET http://[ HTTP/1.1\r\nHost: x\r\n${UPGRADE}\r\n\r\n`],
  ['an upgrade to an unreadable room', `GET //[/rtc HTTP/1.1\r\nHost: x\r\n${UPGRADE}\r\n\r\n`],
  ['a request line of one word', 'NONSENSE\r\n\r\n'],
  ['a header without a colon', 'GET / HTTP/1.1\r\nHost: x\r\nbroken header\r\n\r\n'],
  ['a header of 64 KiB', `GET / HTTP/1.1\r\nHost: x\r\nX-Long: ${'a'.repeat(65536)}\r\n\r\n`],
  ['a length that is no number', 'POST /api/me HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n{}'],
  ['a broken chunk', 'POST /api/me HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n'],
  ['a body that is no JSON', 'POST /__control/reset HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n{{{{{'],
  ['a body shorter than its length', 'POST /api/me HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{}'],
];

// The same random bytes in every run, so a failure can be sent again.
function randomRequests(count, seed = 7) {
  let x = seed;
  const next = () => ((x = (x * 1103515245 + 12345) & 0x7fffffff), x);
  return Array.from({ length: count }, (_, index) => {
    const bytes = Buffer.alloc(1 + (next() % 600), 0).map(() => next() & 0xff);
    // Half of them start as a request does, so the parser reads further before it stops.
    return [`random bytes ${index}`, index % 2 ? Buffer.concat([Buffer.from('GET /'), bytes]) : bytes];
  });
}

async function serveAMember() {
  const token = await fetch(`${serviceOrigin}/__control/addMember`, {
    method: 'POST',
    body: JSON.stringify([{ id: 'edge-member', name: 'Ana' }]),
  }).then(async (answer) => (await answer.json()).result);
  assert.equal((await callService(serviceOrigin, token, 'GET', '/api/me')).status, 200, 'the service answers');
  const { socket } = await memberSocket(serviceOrigin, token);
  socket.close();
  const voice = await callService(serviceOrigin, token, 'GET', '/api/livekit/token?channelId=edge');
  assert.equal(voice.status, 200);
  const validated = await fetch(`${roomsOrigin}/rtc/validate?access_token=${voice.body.token}`);
  assert.equal(validated.status, 200, 'the room server admits the member');
}

test('requests neither server can read are refused and both serve on', async () => {
  for (const [origin, server] of [
    [serviceOrigin, 'the service'],
    [roomsOrigin, 'the room server'],
  ]) {
    for (const [name, bytes] of [...MALFORMED, ...randomRequests(40)]) {
      const answer = await sendRaw(origin, bytes);
      assert.ok(answer === '' || /^HTTP\/1\.1 [45]\d\d /.test(answer), `${server}, ${name}: ${answer.slice(0, 80)}`);
      assert.equal(child.exitCode, null, `${server} is still running after ${name}: ${stderr.join('')}`);
    }
  }
  await serveAMember();
});
