// A fake community service for tests and for running the program on this
// machine: one HTTP server on loopback with its state in memory. The sign-in
// routes (auth.mjs) come first; each other area of the service is a file
// under routes/ that exports `routes` (method, path, handler; `signedIn` for
// those that need a session; `right`, `owner` or `betaMember` for those that
// only some members may use, see rights.mjs; `rawBody`, a byte limit, for those
// that take the body as bytes; a handler may answer raw bytes)
// and, for sockets, `sockets` (path, connect); add a file and list it below to serve
// more. A path segment ":name" matches any
// one segment, which the handler finds decoded in `params.name`; a path
// without parameters wins over one with them.
import { WebSocketServer } from 'ws';
import { edgeServer } from '../net/httpEdge.mjs';
import { authRoutes, authStateOf, sessionOf } from './auth.mjs';
import { createControl, controlRoutes } from './control.mjs';
import { BadBody, corsHeaders, isTrustedOrigin, readBytes, readJson } from './http.mjs';
import * as access from './routes/access.mjs';
import * as backups from './routes/backups.mjs';
import * as beta from './routes/beta.mjs';
import * as betaBoard from './routes/betaBoard.mjs';
import * as badges from './routes/badges.mjs';
import * as bodycam from './routes/bodycam.mjs';
import * as mapAreas from './routes/areas.mjs';
import * as channels from './routes/channels.mjs';
import * as chat from './routes/chat.mjs';
import * as dispatch from './routes/dispatch.mjs';
import * as feedback from './routes/feedback.mjs';
import * as gifs from './routes/gifs.mjs';
import * as livekit from './routes/livekit.mjs';
import * as mapImage from './routes/mapImage.mjs';
import * as members from './routes/members.mjs';
import * as moderation from './routes/moderation.mjs';
import * as owner from './routes/owner.mjs';
import * as preferences from './routes/preferences.mjs';
import * as profiles from './routes/profiles.mjs';
import * as profileStyle from './routes/profileStyle.mjs';
import * as proposals from './routes/proposals.mjs';
import * as roads from './routes/roads.mjs';
import * as roles from './routes/roles.mjs';
import * as sessions from './routes/sessions.mjs';
import * as sounds from './routes/sounds.mjs';
import * as testBots from './routes/testBots.mjs';
import * as uploads from './routes/uploads.mjs';
import { speechRoutes } from './routes/speech.mjs';
import * as tiles from './routes/tiles.mjs';
import * as updater from './routes/updater.mjs';
import * as watermark from './routes/watermark.mjs';
import * as whisper from './routes/whisper.mjs';
import { isGuarded, mayUse } from './rights.mjs';
import { createState } from './state.mjs';

const areas = [
  access,
  roles,
  channels,
  chat,
  livekit,
  members,
  tiles,
  mapImage,
  whisper,
  preferences,
  profiles,
  bodycam,
  dispatch,
  roads,
  mapAreas,
  watermark,
  sounds,
  moderation,
  testBots,
  owner,
  backups,
  badges,
  gifs,
  updater,
  uploads,
  sessions,
  feedback,
  betaBoard,
  beta,
  profileStyle,
  proposals,
];

// The parameters of `pathname` under the route's path, or null when it does not match.
function matchPath(path, pathname) {
  const want = path.split('/');
  const have = pathname.split('/');
  if (want.length !== have.length) return null;
  const params = {};
  for (const [index, part] of want.entries()) {
    if (part.startsWith(':') && have[index] !== '') {
      try {
        params[part.slice(1)] = decodeURIComponent(have[index]);
      } catch {
        return null;
      }
    } else if (part !== have[index]) return null;
  }
  return params;
}

function findRoute(routes, method, pathname) {
  const candidates = routes.filter((route) => route.method === method);
  const exact = candidates.find((route) => route.path === pathname);
  if (exact) return { route: exact, params: {} };
  for (const route of candidates) {
    const params = route.path.includes(':') ? matchPath(route.path, pathname) : null;
    if (params) return { route, params };
  }
  return null;
}

function send(response, status, body, headers) {
  const text = body === undefined ? '' : JSON.stringify(body);
  response.writeHead(status, { ...headers, ...(text ? { 'content-type': 'application/json' } : {}) });
  response.end(text);
}

// Raw bytes, as files are served: { status, bytes, type }.
// Without a length the bytes go chunked, in several pieces.
function sendBytes(response, status, bytes, type, headers, withoutLength = false) {
  if (!withoutLength) {
    response.writeHead(status, { ...headers, 'content-type': type, 'content-length': bytes.length });
    return response.end(bytes);
  }
  response.writeHead(status, { ...headers, 'content-type': type });
  const piece = 64 * 1024;
  for (let offset = 0; offset < bytes.length; offset += piece) response.write(bytes.subarray(offset, offset + piece));
  response.end();
}

// A handler answers a value (sent as JSON with 200), { status, body } or { status, bytes, type, withoutLength }.
const isReply = (value) => value !== null && typeof value === 'object' && Number.isInteger(value.status);

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

/**
 * Starts the service on `port` (0: any free port), serving "/speech/<name>" from `speechFolder` when given.
 * With `roomServer` ({ url, apiKey, apiSecret }, and `removeParticipant`(room, identity) where the service may
 * remove members from its rooms), the room tokens are that room server's. `onSignInStart`
 * hears the address of the provider page of every sign-in that starts; `log` hears each request the service
 * refused unread or that failed inside it.
 * Resolves within `timeout` ms to { origin, port, control, stop() }, or rejects.
 */
export async function startService({
  port = 0,
  timeout = 5_000,
  speechFolder,
  roomServer = null,
  onSignInStart = null,
  log = () => {},
} = {}) {
  const state = createState();
  state.roomServer = roomServer;
  authStateOf(state).onSignInStart = onSignInStart;
  const control = createControl(state);
  const routes = [
    ...areas.flatMap((area) => area.routes ?? []),
    ...speechRoutes(speechFolder),
    ...controlRoutes(control),
  ];
  const sockets = areas.flatMap((area) => area.sockets ?? []);
  // The origin is known once the servers listen, before the first request.
  let origin;
  const authRequest = authRoutes(state, () => origin);

  const handle = async (request, response, url) => {
    if (await authRequest(request, response, url)) return;
    const cors = corsHeaders(request, origin, {
      'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE',
      // Trace headers come with every call while error reports are on.
      'access-control-allow-headers': 'authorization, content-type, sentry-trace, baggage',
      'access-control-max-age': '600',
    });
    if (request.method === 'OPTIONS') return send(response, 204, undefined, cors);
    const found = findRoute(routes, request.method, url.pathname);
    if (!found) return send(response, 404, { code: 'not_found' }, cors);
    const { route, params } = found;
    // Any web page may send a simple POST to loopback; only tests, which send
    // no Origin, may steer the service.
    if (route.control && request.headers.origin !== undefined) {
      return send(response, 403, { code: 'forbidden' }, cors);
    }
    const refusal = state.refusals.get(request.method + ' ' + url.pathname);
    if (refusal && !route.control) return send(response, refusal.status, refusal.body, cors);
    const member = sessionOf(state, request)?.user ?? null;
    const guarded = isGuarded(route);
    if ((route.signedIn || guarded) && !member) return send(response, 401, { code: 'unauthorized' }, cors);
    if (guarded && !mayUse(route, roles.meOf(state, member))) {
      return send(response, 403, { code: 'forbidden' }, cors);
    }
    let body;
    try {
      body = route.rawBody ? await readBytes(request, route.rawBody) : await readJson(request);
    } catch (error) {
      if (error instanceof BadBody) return send(response, 400, { code: 'bad_request', error: error.message }, cors);
      throw error;
    }
    try {
      const answer = await route.handle({ request, url, params, body, state, member });
      if (isReply(answer) && answer.bytes)
        sendBytes(response, answer.status, answer.bytes, answer.type, cors, answer.withoutLength);
      else if (isReply(answer)) send(response, answer.status, answer.body, cors);
      else send(response, 200, answer, cors);
    } catch (error) {
      send(response, 500, { code: 'internal', error: String(error) }, cors);
    }
  };

  const socketServer = new WebSocketServer({ noServer: true });
  const upgrade = (request, socket, head, url) => {
    const route = sockets.find((s) => s.path === url.pathname);
    const pageOrigin = request.headers.origin;
    if (!route || (pageOrigin && !isTrustedOrigin(pageOrigin, origin))) return socket.destroy();
    socketServer.handleUpgrade(request, socket, head, (client) => route.connect(client, { state, url, request }));
  };
  // "localhost" may mean either loopback address to a client: answer on both.
  const edge = () => edgeServer({ base: () => origin, onRequest: handle, onUpgrade: upgrade, log });
  const servers = [edge(), edge()];
  // A client that keeps connections open (the suites' request routing does) may send on one just as the server
  // closes it for idling, and that request fails: on a busy machine the client's own expiry runs late. The
  // server lets idle connections be, and every client closes its own; the stop ends them all.
  for (const server of servers) server.keepAliveTimeout = 0;

  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error('the fake service did not start')), timeout);
  });
  const started = (async () => {
    const chosen = await listen(servers[0], port, '127.0.0.1');
    // Without IPv6 loopback the IPv4 server alone answers.
    await listen(servers[1], chosen, '::1').catch(() => servers.pop());
    return chosen;
  })();
  let chosen;
  try {
    chosen = await Promise.race([started, deadline]);
  } catch (error) {
    for (const server of servers) server.close();
    throw error;
  } finally {
    clearTimeout(timer);
  }

  const closeServers = () =>
    Promise.all(
      servers.map(
        (server) =>
          new Promise((resolve) => {
            server.close(resolve);
            server.closeAllConnections();
          }),
      ),
    );
  const stop = async () => {
    for (const client of socketServer.clients) client.terminate();
    socketServer.close();
    await closeServers();
  };
  // An outage: nothing listens on the port and every connection and socket is dropped, while the state stays;
  // `resume` listens on the same port again.
  const pause = async () => {
    for (const client of socketServer.clients) client.terminate();
    await closeServers();
  };
  const resume = async () => {
    await listen(servers[0], chosen, '127.0.0.1');
    if (servers[1]) await listen(servers[1], chosen, '::1');
  };

  origin = `http://localhost:${chosen}`;
  return { origin, port: chosen, control, stop, pause, resume };
}
