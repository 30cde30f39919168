// Where the game is: the host's foreground window when it is the game, the monitor it is on (its scale) and
// whether it fills that monitor. Monitors are asked again after 5 s; a host that cannot tell the foreground
// window is not asked again, and the overlay then goes on the primary monitor.
import type { Shell } from '../shell/shell';
import { availableMonitors, primaryMonitor, type Monitor } from '../shell/window';
import { overlayTitleMark, type PixelRect } from './overlayEventBus';
import type { GameRect } from './overlayLayout';

const monitorCacheMs = 5_000;
const fullscreenTolerance = 2;

/** The answer of the host's `foreground_window`. */
export interface ForegroundWindow {
  title: string;
  app: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export const isGameWindow = (window: ForegroundWindow | null): window is ForegroundWindow =>
  !!window && `${window.title}\n${window.app}`.toLowerCase().includes('roblox');
export const isOverlayWindow = (window: ForegroundWindow | null) =>
  !!window && window.title.includes(overlayTitleMark);

export interface Screen extends PixelRect {
  scale: number;
}
const screenOf = (monitor: Monitor): Screen => ({
  x: monitor.position.x,
  y: monitor.position.y,
  w: monitor.size.width,
  h: monitor.size.height,
  scale: monitor.scaleFactor || 1,
});
const holds = (screen: Screen, x: number, y: number) =>
  x >= screen.x && x < screen.x + screen.w && y >= screen.y && y < screen.y + screen.h;
const fillsScreen = (game: GameRect, screen: Screen) =>
  Math.abs(game.x - screen.x) <= fullscreenTolerance &&
  Math.abs(game.y - screen.y) <= fullscreenTolerance &&
  Math.abs(game.width - screen.w) <= fullscreenTolerance &&
  Math.abs(game.height - screen.h) <= fullscreenTolerance;

export interface GameMemory {
  rect: GameRect;
  scale: number;
  fullscreen: boolean;
}

interface Cache<T> {
  value: T | undefined;
  at: number;
}

export function createGameFinder(shell: Shell | null, now: () => number) {
  let foregroundUnavailable = false;
  const primaryCache: Cache<Screen | null> = { value: undefined, at: -Infinity };
  const monitorsCache: Cache<Screen[]> = { value: undefined, at: -Infinity };

  // A monitor query is asked again after 5 s; one that fails keeps the value it had.
  async function cached<T>(cache: Cache<T>, load: () => Promise<T>): Promise<T | undefined> {
    if (cache.value !== undefined && now() - cache.at < monitorCacheMs) return cache.value;
    try {
      cache.value = await load();
      cache.at = now();
    } catch {
      // Kept as it was.
    }
    return cache.value;
  }
  const primary = async () =>
    (await cached(primaryCache, async () => {
      const monitor = await primaryMonitor();
      return monitor ? screenOf(monitor) : null;
    })) ?? null;
  const monitorAt = async (x: number, y: number) =>
    (await cached(monitorsCache, async () => (await availableMonitors()).map(screenOf)))?.find((screen) =>
      holds(screen, x, y),
    ) ?? null;

  async function lookForeground(): Promise<ForegroundWindow | null> {
    if (foregroundUnavailable || !shell) return null;
    try {
      return (await shell.invoke<ForegroundWindow | null>('foreground_window')) ?? null;
    } catch {
      // This host cannot tell the foreground window: the overlay goes on the primary monitor from now on.
      foregroundUnavailable = true;
      return null;
    }
  }

  /** The game in the foreground, with its monitor's scale and whether it fills that monitor. */
  async function gameOf(window: ForegroundWindow): Promise<GameMemory> {
    const rect = { x: window.x, y: window.y, width: window.width, height: window.height };
    const screen = (await monitorAt(rect.x + rect.width / 2, rect.y + rect.height / 2)) ?? (await primary());
    return { rect, scale: screen?.scale ?? 1, fullscreen: screen !== null && fillsScreen(rect, screen) };
  }

  return { primary, lookForeground, gameOf, foregroundUnavailable: () => foregroundUnavailable };
}

export type GameFinder = ReturnType<typeof createGameFinder>;
