// An in-memory shell with the same interface, for tests: commands answer
// from handlers the test registers, and events travel between fake windows
// that share one bus. Windows are opened, changed and closed as the host
// does it, by label, until a test registers handlers of its own.
import type { Bytes, EventHandler, Shell, ShellEvent, Unlisten } from './shell';
import { windowCreatedEvent, windowErrorEvent } from './webviewWindow';
import { focusChangedEvent } from './window';

export type CommandHandler = (args: Record<string, unknown>, call: FakeCall) => unknown;

export interface FakeCall {
  command: string;
  args: Record<string, unknown>;
  body?: Uint8Array;
  headers?: Record<string, string>;
  window: string;
}

export interface FakeBus {
  calls: FakeCall[];
  handlers: Map<string, CommandHandler>;
  /** Registers what a command answers; a thrown error becomes the rejection. */
  handle(command: string, handler: CommandHandler): void;
  /** Sends an event from the host to every window, or to one label. */
  hostEmit(event: string, payload: unknown, label?: string): void;
  /**
   * The window manager gives the window `label` the focus or takes it away: its pages hear the change, and
   * "is_focused" answers it. Windows start focused.
   */
  setFocused(label: string, focused: boolean): void;
  /** The windows that exist by label ("main" from the start), with the options they were created with. */
  openWindows: Map<string, Record<string, unknown>>;
  /** The labels of the open windows that are minimised, and of those kept on top. */
  minimized: Set<string>;
  onTop: Set<string>;
  /** A fake window on this bus, with the settings the host would hand its page. */
  window(label: string, pageConfig?: Record<string, unknown>): FakeShell;
}

export interface FakeShell extends Shell {
  readonly bus: FakeBus;
}

const toBytes = (body: Bytes) =>
  body instanceof ArrayBuffer
    ? new Uint8Array(body)
    : new Uint8Array(body.buffer, body.byteOffset, body.byteLength);

export function createFakeBus(): FakeBus {
  const listeners: { label: string; event: string; id: number; handler: EventHandler<unknown> }[] = [];
  let nextId = 1;
  const validName = /^[A-Za-z0-9\-/:_]+$/;

  const deliver = (event: string, payload: unknown, label?: string) => {
    if (!validName.test(event)) throw new Error('invalid event name ' + event);
    for (const listener of [...listeners]) {
      if (listener.event !== event || (label !== undefined && listener.label !== label)) continue;
      const message: ShellEvent<unknown> = { event, id: listener.id, payload };
      listener.handler(message);
    }
  };

  const answer = async (call: FakeCall) => {
    bus.calls.push(call);
    const handler = bus.handlers.get(call.command);
    if (!handler) throw `Command ${call.command} not found`;
    try {
      return await handler(call.args, call);
    } catch (error) {
      throw error instanceof Error ? error.message : error;
    }
  };

  const unfocused = new Set<string>();
  const openWindows = new Map<string, Record<string, unknown>>([['main', {}]]);
  const minimized = new Set<string>();
  const onTop = new Set<string>();
  const labelOf = (args: Record<string, unknown>, call: FakeCall) =>
    typeof args.label === 'string' ? args.label : call.window;

  // A change of an open window answers null; one of a window that is gone fails as the host's does.
  const windowChange: CommandHandler = (args, call) => {
    const label = labelOf(args, call);
    if (!openWindows.has(label)) throw new Error('window not found: ' + label);
    const value = args.value === true;
    switch (call.command) {
      case 'plugin:window|close':
        openWindows.delete(label);
        minimized.delete(label);
        onTop.delete(label);
        break;
      case 'plugin:window|minimize':
        minimized.add(label);
        break;
      case 'plugin:window|unminimize':
        minimized.delete(label);
        break;
      case 'plugin:window|set_always_on_top':
        if (value) onTop.add(label);
        else onTop.delete(label);
        break;
    }
    return null;
  };
  const windowChanges = [
    'close',
    'show',
    'hide',
    'set_focus',
    'set_focusable',
    'set_position',
    'set_size',
    'set_ignore_cursor_events',
    'set_always_on_top',
    'minimize',
    'unminimize',
  ];

  const createWindow: CommandHandler = (args, call) => {
    const options = (args.options ?? {}) as Record<string, unknown>;
    const label = String(options.label);
    if (openWindows.has(label)) {
      const error = 'a window with the label ' + label + ' already exists';
      deliver(windowErrorEvent, { label, error }, call.window);
      throw new Error(error);
    }
    openWindows.set(label, options);
    deliver(windowCreatedEvent, { label }, call.window);
    return null;
  };

  const bus: FakeBus = {
    calls: [],
    handlers: new Map<string, CommandHandler>([
      ['plugin:window|is_focused', (args, call) => !unfocused.has(labelOf(args, call))],
      ['plugin:window|is_minimized', (args, call) => minimized.has(labelOf(args, call))],
      ['plugin:window|get_all_windows', () => [...openWindows.keys()]],
      ['plugin:window|hold_close', () => null],
      ['plugin:window|release_close', () => null],
      ['plugin:webview|create_webview_window', createWindow],
      ...windowChanges.map((command): [string, CommandHandler] => ['plugin:window|' + command, windowChange]),
    ]),
    openWindows,
    minimized,
    onTop,
    handle: (command, handler) => void bus.handlers.set(command, handler),
    hostEmit: (event, payload, label) => deliver(event, payload, label),
    setFocused: (label, focused) => {
      if (focused) unfocused.delete(label);
      else unfocused.add(label);
      deliver(focusChangedEvent, focused, label);
    },
    window: (label, pageConfig = {}) => ({
      bus,
      windowLabel: label,
      pageConfig,
      invoke: <T>(command: string, args: Record<string, unknown> = {}) =>
        answer({ command, args, window: label }) as Promise<T>,
      invokeBytes: <T>(command: string, body: Bytes, headers: Record<string, string> = {}) =>
        answer({ command, args: {}, body: toBytes(body), headers, window: label }) as Promise<T>,
      listen: <T>(event: string, handler: EventHandler<T>): Promise<Unlisten> => {
        const entry = { label, event, id: nextId++, handler: handler as EventHandler<unknown> };
        listeners.push(entry);
        return Promise.resolve(() => {
          const at = listeners.indexOf(entry);
          if (at >= 0) listeners.splice(at, 1);
        });
      },
      emit: async (event, payload = null) => deliver(event, payload),
      emitTo: async (target, event, payload = null) => deliver(event, payload, target),
      assetUrl: (filePath) => 'asset://localhost/' + encodeURIComponent(filePath),
    }),
  };
  return bus;
}

/** A fake shell for one window ("main" unless named) on a bus of its own. */
export function createFakeShell(label = 'main', pageConfig: Record<string, unknown> = {}): FakeShell {
  return createFakeBus().window(label, pageConfig);
}

/** For tests: makes the page look like one of the desktop host's (or not), as the host's internals object does. */
export function setInDesktopHost(on: boolean): void {
  if (on) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  else delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
}
