// A room server for the tests and for running the program on this machine: LiveKit's signalling over a
// WebSocket on 127.0.0.1 with the media forwarded between the participants of each room. Two paths:
// "/rtc/v1", one peer connection per participant and its join request (the first offer among it) in the url,
// as livekit-client 2.x joins; "/rtc", a publisher and a subscriber connection, as the LiveKit SDK joins and
// livekit-client falls back to.
import http from 'node:http';
import os from 'node:os';
import {
  DisconnectReason,
  LeaveRequest_Action,
  ServerInfo,
  ServerInfo_Edition,
  SignalResponse,
} from '@livekit/protocol';
import { WebSocketServer } from 'ws';
import { edgeServer } from '../net/httpEdge.mjs';
import { JoinRequestRefusal, decodeJoinRequest } from './joinRequest.mjs';
import { NEGOTIATED_CHANNELS_PROTOCOL } from './oneConnection.mjs';
import { Participant } from './participant.mjs';
import { Room } from './room.mjs';
import { TokenRefusal, verifyRoomToken } from './token.mjs';

// The protocol the server speaks on each path: on "/rtc" the one the LiveKit SDK is known to join with; on
// "/rtc/v1" the one from which livekit-client makes its data channels on fixed ids, which saves it opening
// them again in band and the renegotiation that takes.
const serverInfo = (singleConnection) =>
  new ServerInfo({
    edition: ServerInfo_Edition.Standard,
    version: '1.8.0',
    protocol: singleConnection ? NEGOTIATED_CHANNELS_PROTOCOL : 15,
  });
const PING = { interval: 5, timeout: 15 };
/** The signalling paths: whether each joins with a single connection. */
const PATHS = new Map([
  ['/rtc', false],
  ['/rtc/v1', true],
]);
const isRefusal = (error) => error instanceof TokenRefusal || error instanceof JoinRequestRefusal;

function refuse(socket, status, text) {
  const body = Buffer.from(text);
  socket.end(
    `HTTP/1.1 ${status} ${http.STATUS_CODES[status]}\r\nContent-Type: text/plain\r\nContent-Length: ${body.length}\r\n` +
      `Connection: close\r\n\r\n${text}`,
  );
}

// The nice value the forwarding asks for. On Linux it is the calling thread's, here the one thread that
// takes each packet and sends it on.
const FORWARDING_NICE = -10;
let priorityTried = false;

/** Puts the forwarding ahead of a busy machine's other work where the system allows it; says once where not. */
function raiseForwardingPriority(log) {
  if (priorityTried) return;
  priorityTried = true;
  if (os.getPriority() <= FORWARDING_NICE) return;
  try {
    os.setPriority(FORWARDING_NICE);
  } catch (error) {
    log(`the system allows no raised priority (${error.code ?? error.message}): packets wait for a busy core`);
  }
}

/**
 * Starts the server on 127.0.0.1:`port` (0: a free one). Tokens are checked against `apiKey` and `apiSecret`.
 * Answers { url, port, rooms, stop() }; `rooms` maps each open room's name to its Room.
 */
export async function startRoomServer({ port = 0, apiKey, apiSecret, log = () => {} }) {
  if (!apiKey || !apiSecret) throw new Error('room server: an API key and secret are needed');
  raiseForwardingPriority(log);
  const rooms = new Map();
  const roomNamed = (name) => {
    let room = rooms.get(name);
    if (!room) {
      room = new Room(name, (closed) => rooms.get(name) === closed && rooms.delete(name));
      rooms.set(name, room);
    }
    return room;
  };
  // The token comes in the query (livekit-client) or as a bearer token (the LiveKit SDK), as LiveKit takes it.
  const check = (request, url) => {
    const bearer = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
    return verifyRoomToken(url.searchParams.get('access_token') ?? bearer ?? null, { apiKey, apiSecret });
  };

  const onRequest = (request, response, url) => {
    const answer = (status, text) =>
      response.writeHead(status, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' }).end(text);
    const path = url.pathname.replace(/\/validate$/, '');
    if (path === url.pathname || !PATHS.has(path)) return answer(404, 'not found');
    try {
      check(request, url);
      answer(200, 'success');
    } catch (error) {
      if (!isRefusal(error)) throw error;
      answer(error.status, error.message);
    }
  };
  const sockets = new WebSocketServer({ noServer: true, maxPayload: 1 << 20 });
  const onUpgrade = (request, socket, head, url) => {
    const singleConnection = PATHS.get(url.pathname);
    if (singleConnection === undefined) return refuse(socket, 404, 'not found');
    let grant;
    let joinRequest = null;
    try {
      grant = check(request, url);
      if (singleConnection) joinRequest = decodeJoinRequest(url.searchParams.get('join_request'));
    } catch (error) {
      if (!isRefusal(error)) throw error;
      return refuse(socket, error.status, error.message);
    }
    const reconnect = joinRequest ? joinRequest.reconnect : url.searchParams.get('reconnect') === '1';
    const autoSubscribe = joinRequest
      ? (joinRequest.connectionSettings?.autoSubscribe ?? true)
      : url.searchParams.get('auto_subscribe') !== '0';
    sockets.handleUpgrade(request, socket, head, (ws) => {
      // A participant that lost its connection comes back with "reconnect": this server keeps no session
      // across connections, so it asks for a full reconnection, as LiveKit does for a session it no longer has.
      if (reconnect) {
        const leave = { canReconnect: true, reason: DisconnectReason.STATE_MISMATCH, action: LeaveRequest_Action.RECONNECT };
        ws.send(new SignalResponse({ message: { case: 'leave', value: leave } }).toBinary());
        ws.close(1000);
        return;
      }
      rooms.get(grant.room)?.participants.get(grant.identity)?.kick(DisconnectReason.DUPLICATE_IDENTITY);
      const participant = new Participant({
        socket: ws,
        grant,
        room: roomNamed(grant.room),
        autoSubscribe,
        log,
        singleConnection,
        offer: joinRequest?.publisherOffer ?? null,
      });
      participant.start(serverInfo(singleConnection), PING);
    });
  };
  const server = edgeServer({ base: 'http://127.0.0.1', onRequest, onUpgrade, log });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const chosen = server.address().port;
  return {
    // By name: the desktop's page policy lets its pages reach loopback servers as "localhost" only.
    url: `ws://localhost:${chosen}`,
    port: chosen,
    rooms,
    async stop() {
      // No new connection from here: a participant told to reconnect would otherwise come back to this server.
      const closed = new Promise((resolve) => server.close(resolve));
      for (const room of [...rooms.values()])
        for (const participant of [...room.participants.values()]) {
          participant.send('leave', { canReconnect: true, reason: DisconnectReason.SERVER_SHUTDOWN, action: LeaveRequest_Action.RECONNECT });
          participant.socket.terminate();
          participant.close('server stopped');
        }
      for (const socket of sockets.clients) socket.terminate();
      sockets.close();
      server.closeAllConnections();
      await closed;
    },
  };
}
