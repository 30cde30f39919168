// What the service's own tests hear on a member's realtime socket.
import { afterEach } from 'node:test';
import { WebSocket } from 'ws';

/**
 * Opens realtime sockets for the tests of a file and closes them after each test. `framesOf(token, wanted)`
 * opens one for the member with `token` once the service has greeted it, and answers `heard(count)`, which
 * waits until `count` frames that `wanted` keeps have come and answers all of them so far.
 */
export function realtimeFrames(service) {
  const sockets = [];
  afterEach(() => sockets.splice(0).forEach((socket) => socket.terminate()));
  return async function framesOf(token, wanted) {
    const query = new URLSearchParams({ platform: 'web', device: 'd-' + token, deviceLabel: 'Web', token });
    const socket = new WebSocket(service().origin.replace('http', 'ws') + '/ws/chat?' + query);
    sockets.push(socket);
    const frames = [];
    let heard = () => {};
    await new Promise((ready) =>
      socket.on('message', (data) => {
        const frame = JSON.parse(String(data));
        if (frame.t === 'ready') ready();
        if (wanted(frame)) (frames.push(frame), heard());
      }),
    );
    return async (count) => {
      while (frames.length < count) await new Promise((resolve) => (heard = resolve));
      return frames;
    };
  };
}
