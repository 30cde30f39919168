// The fake community service with a room server beside it, handing out that server's url and tokens for channel,
// whisper and bodycam rooms: what the suites start whose members hear, see or follow each other as on separate
// machines. Debian's Chromium reaches the server with `chromiumRoomFlags`, the desktop window with `roomsAppEnv`.
import { randomBytes } from 'node:crypto';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { roomServerLink } from '../service/roomServerLink.mjs';
import { startService } from '../service/service.mjs';

export { chromiumRoomFlags } from '../rooms/chromiumFlags.mjs';

// Loopback among the desktop web view's candidates.
export const roomsAppEnv = { CORVANE_WEBRTC_LOOPBACK: '1' };

/**
 * Answers { rooms, service, startRoomsAt(port) }; `log` gets the room server's lines, `options` go to the service.
 * The service removes members from the server that runs now, the one `startRoomsAt` started last included.
 */
export async function startServiceWithRooms(log = () => {}, options = {}) {
  const keys = { apiKey: 'APIvoice', apiSecret: randomBytes(32).toString('base64url') };
  const served = { rooms: await startRoomServer({ ...keys, log }) };
  served.service = await startService({ ...options, roomServer: roomServerLink(keys, () => served.rooms) });
  served.startRoomsAt = async (port) => (served.rooms = await startRoomServer({ ...keys, log, port }));
  return served;
}
