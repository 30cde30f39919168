// The edge of every HTTP server the program talks to on this machine (the fake service, the room server): a
// request it cannot read is answered 400 or its socket closed, and the server serves on. Behind the edge a
// handler gets the request's address already parsed, and a handler that fails costs only its own request.
import http from 'node:http';

const BAD_REQUEST = 'HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n';

/** The request's address against `base`, or null when it is none (`GET http://[ HTTP/1.1`). */
export function requestUrl(request, base) {
  try {
    return new URL(request.url, base);
  } catch {
    return null;
  }
}

function closeBadly(socket) {
  if (socket.destroyed) return;
  if (socket.writable) socket.end(BAD_REQUEST);
  socket.destroy();
}

/**
 * An HTTP server whose `onRequest(request, response, url)` and `onUpgrade(request, socket, head, url)` see only
 * requests with a readable address; `base` is the origin addresses are read against (a function for a server
 * that learns its port once listening). `log(line)` hears what the edge refused or a handler threw.
 */
export function edgeServer({ base, onRequest, onUpgrade = null, log = () => {} }) {
  const baseNow = typeof base === 'function' ? base : () => base;
  const server = http.createServer(async (request, response) => {
    const url = requestUrl(request, baseNow());
    if (!url) {
      log(`refused an unreadable request address: ${JSON.stringify(request.url)}`);
      return response.writeHead(400, { 'Content-Type': 'text/plain', Connection: 'close' }).end('bad request');
    }
    try {
      await onRequest(request, response, url);
    } catch (error) {
      log(`${request.method} ${url.pathname} failed: ${error?.stack ?? error}`);
      if (!response.headersSent) response.writeHead(500, { 'Content-Type': 'text/plain' }).end('internal error');
      else response.destroy();
    }
  });
  // A request line or header the parser cannot read.
  server.on('clientError', (error, socket) => {
    log(`refused an unreadable request: ${error.code ?? error.message}`);
    closeBadly(socket);
  });
  server.on('upgrade', async (request, socket, head) => {
    // A socket that fails after the upgrade is the handler's; before it, it must not end the process.
    socket.on('error', () => socket.destroy());
    const url = requestUrl(request, baseNow());
    if (!url || !onUpgrade) return closeBadly(socket);
    try {
      await onUpgrade(request, socket, head, url);
    } catch (error) {
      log(`upgrade of ${url.pathname} failed: ${error?.stack ?? error}`);
      closeBadly(socket);
    }
  });
  return server;
}
