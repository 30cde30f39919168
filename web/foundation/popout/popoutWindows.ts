// The map and bodycam pop-out windows as the main window opens and addresses them, and the helpers a pop-out
// page uses on its own window. Every function here does nothing outside the desktop host and never rejects.
import { isDesktopHost } from '../../platform/desktopHost';
import { announceUntil } from '../../shell/announceUntil';
import { getShell } from '../../shell/shell';
import { openWebviewWindow } from '../../shell/webviewWindow';
import { allWindows, windowOf } from '../../shell/window';

export type PopoutKind = 'map' | 'bodycams';

export interface PopoutWiring {
  label: string;
  /** The event that carries the main window's snapshot to this window only. */
  event: string;
  url: string;
  title: string;
  width: number;
  height: number;
}

export const popoutWiring: Readonly<Record<PopoutKind, PopoutWiring>> = {
  map: {
    label: 'popout-map',
    event: 'popout:map',
    url: 'index.html?popout=map',
    title: 'Corvane — Map',
    width: 900,
    height: 700,
  },
  bodycams: {
    label: 'popout-bodycams',
    event: 'popout:bodycams',
    url: 'index.html?popout=bodycams',
    title: 'Corvane — Bodycams',
    width: 960,
    height: 620,
  },
};

/** A pop-out's request for its snapshot, heard by every page. */
export const popoutReadyEvent = 'popout:ready';

export interface PopoutReady {
  kind: PopoutKind;
}

export const isPopoutKind = (value: unknown): value is PopoutKind => value === 'map' || value === 'bodycams';

const MIN_WIDTH = 420;
const MIN_HEIGHT = 320;
const LOOKUP_MAX_AGE_MS = 2000;

// Whether a window exists, by label, as last looked up: a feeder that sends on every change asks the host at
// most every two seconds.
const lookups = new Map<string, { exists: boolean; at: number }>();

async function windowExists(label: string): Promise<boolean> {
  const cached = lookups.get(label);
  if (cached && Date.now() - cached.at < LOOKUP_MAX_AGE_MS) return cached.exists;
  const exists = (await allWindows()).includes(label);
  lookups.set(label, { exists, at: Date.now() });
  return exists;
}

const quietly = async (call: () => Promise<unknown>) => {
  try {
    await call();
  } catch {
    // Each step of bringing a window forward is worth trying on its own.
  }
};

async function openOnce(kind: PopoutKind): Promise<void> {
  const { label, url, title, width, height } = popoutWiring[kind];
  lookups.delete(label);
  try {
    if (await windowExists(label).catch(() => false)) {
      const window = windowOf(label);
      await quietly(() => window.unminimize());
      await quietly(() => window.show());
      await quietly(() => window.setFocus());
      return;
    }
    const failure = await openWebviewWindow(label, {
      url,
      title,
      width,
      height,
      minWidth: MIN_WIDTH,
      minHeight: MIN_HEIGHT,
      resizable: true,
      decorations: true,
      transparent: false,
      skipTaskbar: false,
      focus: true,
      visible: true,
    });
    if (failure !== null) console.warn('pop-out window failed:', failure);
  } finally {
    // The window was made, or found gone: what the lookups knew of it is stale either way.
    lookups.delete(label);
  }
}

const opening = new Map<PopoutKind, Promise<void>>();

/** Brings the pop-out of `kind` forward, creating it when it does not exist; calls meanwhile join the attempt. */
export function openPopout(kind: PopoutKind): Promise<void> {
  if (!isDesktopHost()) return Promise.resolve();
  let attempt = opening.get(kind);
  if (!attempt) {
    attempt = openOnce(kind).finally(() => opening.delete(kind));
    opening.set(kind, attempt);
  }
  return attempt;
}

/** Sends `event` to the window `label` alone; nothing when that window does not exist. */
export async function sendToPopout(label: string, event: string, payload: unknown): Promise<void> {
  const shell = isDesktopHost() ? getShell() : null;
  if (!shell) return;
  try {
    if (await windowExists(label)) await shell.emitTo(label, event, payload);
  } catch {
    // The window may have gone since it was looked up: look again next time.
    lookups.delete(label);
  }
}

/** Asks the main window for this pop-out's snapshot at once and every second until `ready` answers true. */
export function announcePopoutReady(kind: PopoutKind, ready: () => boolean): () => void {
  const shell = isDesktopHost() ? getShell() : null;
  if (!shell) return () => undefined;
  const announce = () => {
    try {
      void shell.emit(popoutReadyEvent, { kind } satisfies PopoutReady).catch(() => undefined);
    } catch {
      // The next tick announces again.
    }
  };
  return announceUntil(announce, ready);
}

const pinKey = (kind: PopoutKind) => 'tolvo-popout-' + kind + '-pinned';

/** Whether the member keeps this kind of pop-out above other windows. */
export function popoutPinned(kind: PopoutKind): boolean {
  try {
    return localStorage.getItem(pinKey(kind)) === '1';
  } catch {
    return false;
  }
}

/** Keeps the current window above others, or stops; the host's refusal changes nothing else. */
export async function keepOnTop(on: boolean): Promise<void> {
  if (isDesktopHost()) await quietly(() => windowOf().setAlwaysOnTop(on));
}

/** Remembers the pin of this kind of pop-out and applies it to the current window. */
export async function setPopoutPinned(kind: PopoutKind, pinned: boolean): Promise<void> {
  try {
    localStorage.setItem(pinKey(kind), pinned ? '1' : '0');
  } catch {
    // Without storage the pin lasts as long as the window.
  }
  await keepOnTop(pinned);
}

/** Closes every pop-out there is, as a closed window's button does: each leaves its rooms as it goes. */
export async function closePopouts(): Promise<void> {
  if (!isDesktopHost()) return;
  const open = await allWindows().catch(() => [] as string[]);
  const labels = Object.values(popoutWiring).map((wiring) => wiring.label);
  await Promise.all(
    labels.filter((label) => open.includes(label)).map((label) => quietly(() => windowOf(label).close())),
  );
  for (const label of labels) lookups.delete(label);
}

export async function closeThisPopout(): Promise<void> {
  if (isDesktopHost()) await quietly(() => windowOf().close());
}
