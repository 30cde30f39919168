// Runs the fake community service on its own:
//   node test/service/main.mjs [--port N] [--speech-folder DIR] [--rooms] [--rooms-port N]
// With --rooms it also runs the room server of test/rooms (on 127.0.0.1, --rooms-port or a free port,
// with an API secret made for this run) and hands out its tokens. It prints the service's origin on the
// first line of standard output and stops on SIGINT or SIGTERM.
import { randomBytes } from 'node:crypto';
import { parseArgs } from 'node:util';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { startService } from './service.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '0' },
    'speech-folder': { type: 'string' },
    rooms: { type: 'boolean', default: false },
    'rooms-port': { type: 'string', default: '0' },
  },
});
const portOf = (text, option) => {
  const port = Number(text);
  if (Number.isInteger(port) && port >= 0 && port <= 65535) return port;
  console.error(`fake service: ${option} takes a number from 0 to 65535`);
  process.exit(2);
};
const port = portOf(values.port, '--port');
const roomsPort = portOf(values['rooms-port'], '--rooms-port');

const keys = { apiKey: 'APIfakeservice', apiSecret: randomBytes(32).toString('base64url') };
const rooms = values.rooms
  ? await startRoomServer({ ...keys, port: roomsPort, log: (line) => console.error('room server: ' + line) })
  : null;
const roomServer = rooms && { ...keys, url: rooms.url };
const service = await startService({ port, speechFolder: values['speech-folder'], roomServer });
console.log(service.origin);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () =>
    Promise.all([service.stop(), rooms?.stop()]).then(() => process.exit(0)),
  );
}
