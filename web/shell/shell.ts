// The front end's only door to the desktop shell. Pages call `getShell()`;
// outside the desktop host it answers null, and tests use `createFakeShell`.

export type Bytes = ArrayBuffer | ArrayBufferView;

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventHandler<T> = (event: ShellEvent<T>) => void;
export type Unlisten = () => void;

export interface Shell {
  /** The label of the window this page runs in ("main", "overlay-hud", ...). */
  readonly windowLabel: string;
  /** Settings the host hands every page when it creates it, read before any page script runs. */
  readonly pageConfig: Readonly<Record<string, unknown>>;
  /** Calls a host command with JSON arguments. Rejects with the host's error text. */
  invoke<T>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Calls a host command with a raw byte body and request headers. */
  invokeBytes<T>(command: string, body: Bytes, headers?: Record<string, string>): Promise<T>;
  listen<T>(event: string, handler: EventHandler<T>): Promise<Unlisten>;
  /** Sends an event to every page, or to the pages of one window label. */
  emit(event: string, payload?: unknown): Promise<void>;
  emitTo(label: string, event: string, payload?: unknown): Promise<void>;
  /** The address that loads a local file through the asset protocol. */
  assetUrl(filePath: string): string;
}

interface Internals {
  metadata: { currentWindow: { label: string }; pageConfig?: Record<string, unknown> };
  invoke(command: string, args?: unknown, options?: { headers?: Record<string, string> }): Promise<unknown>;
  convertFileSrc(filePath: string): string;
  listen(event: string, handler: (event: ShellEvent<unknown>) => void): number;
  unlisten(event: string, id: number): void;
  emit(event: string, payload: unknown): Promise<unknown>;
  emitTo(label: string, event: string, payload: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __NIMBRA_INTERNALS__?: Internals;
  }
}

function desktopShell(internals: Internals): Shell {
  return {
    windowLabel: internals.metadata.currentWindow.label,
    pageConfig: internals.metadata.pageConfig ?? {},
    invoke: <T>(command: string, args: Record<string, unknown> = {}) =>
      internals.invoke(command, args) as Promise<T>,
    invokeBytes: <T>(command: string, body: Bytes, headers: Record<string, string> = {}) =>
      internals.invoke(command, body, { headers }) as Promise<T>,
    listen: <T>(event: string, handler: EventHandler<T>) => {
      const id = internals.listen(event, handler as EventHandler<unknown>);
      return Promise.resolve(() => internals.unlisten(event, id));
    },
    emit: (event, payload = null) => internals.emit(event, payload).then(() => undefined),
    emitTo: (label, event, payload = null) => internals.emitTo(label, event, payload).then(() => undefined),
    assetUrl: (filePath) => internals.convertFileSrc(filePath),
  };
}

let override: Shell | null | undefined;

/** The desktop shell, or null in a plain browser. */
export function getShell(): Shell | null {
  if (override !== undefined) return override;
  const internals = typeof window === 'undefined' ? undefined : window.__NIMBRA_INTERNALS__;
  return internals ? desktopShell(internals) : null;
}

/** For tests: make `getShell` answer this shell (undefined restores the real one). */
export function setShellForTests(shell: Shell | null | undefined): void {
  override = shell;
}
