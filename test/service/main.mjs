// Runs the fake community service on its own:
//   node test/service/main.mjs [--port N] [--speech-folder DIR] [--rooms] [--rooms-port N]
//                              [--demo --map-folder DIR [--whispers-file FILE]]
// With --rooms it also runs the room server of test/rooms (on 127.0.0.1, --rooms-port or a free port,
// with an API secret made for this run) and hands out its tokens. With --demo it holds the demo community of
// demo/ and its members live, with --rooms on the room server too (one talks in a channel, one shares a
// bodycam); its map pictures and tiles are drawn from the demo's roads into --map-folder (once, and again
// when the roads change); with --whispers-file its whisper shortcuts are written there as the program's whisper
// file, for a member to import; its updater offers nothing newer than the program. It prints the service's
// origin on the first line of standard output, the room server's address and the address of each sign-in's provider
// page on standard error, and stops on SIGINT or SIGTERM.
import { randomBytes } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { loadDemo, readDemo } from './demo.mjs';
import { startDemoLife } from './demoLife.mjs';
import { startDemoOnAir } from './demoOnAir.mjs';
import { serveDemoMap } from './demoMap.mjs';
import { roomServerLink } from './roomServerLink.mjs';
import { startService } from './service.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '0' },
    'speech-folder': { type: 'string' },
    rooms: { type: 'boolean', default: false },
    'rooms-port': { type: 'string', default: '0' },
    demo: { type: 'boolean', default: false },
    'map-folder': { type: 'string' },
    'whispers-file': { type: 'string' },
  },
});
const fail = (text) => {
  console.error('fake service: ' + text);
  process.exit(2);
};
const portOf = (text, option) => {
  const port = Number(text);
  if (Number.isInteger(port) && port >= 0 && port <= 65535) return port;
  fail(`${option} takes a number from 0 to 65535`);
};
const port = portOf(values.port, '--port');
const roomsPort = portOf(values['rooms-port'], '--rooms-port');
if (values.demo && !values['map-folder']) fail('--demo needs --map-folder, where the map pictures are kept');

const keys = { apiKey: 'APIfakeservice', apiSecret: randomBytes(32).toString('base64url') };
const rooms = values.rooms
  ? await startRoomServer({ ...keys, port: roomsPort, log: (line) => console.error('room server: ' + line) })
  : null;
if (rooms) console.error(`room server: listening at ${rooms.url}`);
const roomServer = rooms && roomServerLink(keys, () => rooms);
const onSignInStart = (address) =>
  console.error(`fake service: to sign in, open this address in a web browser:\n  ${address}`);
const service = await startService({
  port,
  speechFolder: values['speech-folder'],
  roomServer,
  onSignInStart,
  log: (line) => console.error('fake service: ' + line),
});
let life = null;
let onAir = null;
if (values.demo) {
  const demo = readDemo();
  try {
    const loaded = await loadDemo(service, demo);
    serveDemoMap(service, demo, values['map-folder']);
    if (values['whispers-file']) writeFileSync(values['whispers-file'], loaded.whispers);
    if (rooms) onAir = startDemoOnAir(service, demo, loaded, { log: (line) => console.error('demo: ' + line) });
  } catch (error) {
    await Promise.all([service.stop(), rooms?.stop()]);
    fail('the demo community could not be loaded: ' + error.message);
  }
  life = startDemoLife(service, demo);
  // The program asks its service for updates: the demo has none to offer.
  service.control.offerNoUpdate();
}
console.log(service.origin);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    life?.stop();
    Promise.resolve(onAir?.stop())
      .then(() => Promise.all([service.stop(), rooms?.stop()]))
      .then(() => process.exit(0));
  });
}
