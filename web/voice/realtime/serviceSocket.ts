// The page's socket to the community service: opened again after a drop, a little later each time, unless a
// refusal or another session of the member holds it off. Frames go out only while it is open; the events of a
// socket this page has let go are ignored.
import { realtimeUrl } from './realtimeUrl';
import { reconnectDelay } from './reconnectDelay';
import type { Frame } from './fields';

const OPEN = 1;

export interface ServiceSocketOptions {
  openSocket: (url: string) => WebSocket;
  random: () => number;
  onOpen(): void;
  /** The socket went: the store's state of the connection is cleared before a reconnect is planned. */
  onClose(): void;
  onFrame(data: unknown): void;
}

export function createServiceSocket(options: ServiceSocketOptions) {
  let socket: WebSocket | null = null;
  // The socket the service greeted with the member's identity; remote control is taken only from it.
  let greetedSocket: WebSocket | null = null;
  let reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  let reconnectAttempt = 0;
  let reconnectSuppressed = false;
  let disposed = false;

  /** The one way out: an open socket gets the frame as JSON, anything else drops it. */
  function send(frame: Frame) {
    if (socket && socket.readyState === OPEN) socket.send(JSON.stringify(frame));
  }

  function connect() {
    clearTimeout(reconnectTimer);
    reconnectTimer = undefined;
    const opened = options.openSocket(realtimeUrl());
    socket = opened;
    opened.onopen = () => socket === opened && options.onOpen();
    opened.onmessage = (event) => socket === opened && options.onFrame(event.data);
    opened.onerror = () => opened.close();
    opened.onclose = () => socket === opened && handleClose();
  }

  function scheduleReconnect() {
    if (reconnectSuppressed || disposed || reconnectTimer !== undefined) return;
    const delay = reconnectDelay(reconnectAttempt++, options.random);
    reconnectTimer = setTimeout(() => {
      reconnectTimer = undefined;
      if (!reconnectSuppressed && !disposed) connect();
    }, delay);
  }

  function closeSocket() {
    const closing = socket;
    socket = null;
    closing?.close();
  }

  function handleClose() {
    socket = null;
    options.onClose();
    scheduleReconnect();
  }

  // The socket's own close event arrives later and is ignored once `socket` no longer names it.
  function drop() {
    closeSocket();
    handleClose();
  }

  function cancelReconnect() {
    clearTimeout(reconnectTimer);
    reconnectTimer = undefined;
  }

  return {
    send,
    connect,
    drop,
    /** The socket now; a later socket, or none, means an answer asked of this one is void. */
    current: () => socket,
    disposed: () => disposed,
    /** No reconnect after a drop until it is allowed again. */
    holdOff: () => void (reconnectSuppressed = true),
    allowReconnect: () => void (reconnectSuppressed = false),
    /** The service greeted this socket: the delays of the reconnects start again from the shortest. */
    greeted: () => {
      greetedSocket = socket;
      reconnectAttempt = 0;
    },
    isGreeted: () => !!socket && greetedSocket === socket,
    /** Drops the socket and opens a new one now. */
    restart: () => {
      cancelReconnect();
      drop();
      connect();
    },
    /** Drops the socket with no reconnect, as the service refused the member. */
    closeForGood: () => {
      reconnectSuppressed = true;
      cancelReconnect();
      drop();
    },
    dispose: () => {
      disposed = true;
      reconnectSuppressed = true;
      clearTimeout(reconnectTimer);
      closeSocket();
    },
  };
}

export type ServiceSocket = ReturnType<typeof createServiceSocket>;
