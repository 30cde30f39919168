// The operating system the app runs on. The user agent gives a first guess
// at load; inside the desktop host the host's own answer replaces it, since
// a web view's user agent may not tell the truth about the system.
import { createSignal } from 'solid-js';
import { getShell } from '../shell/shell';

export type Platform = 'macos' | 'windows' | 'linux' | 'unknown';

const hostAnswers: readonly string[] = ['macos', 'windows', 'linux'];

export function detectPlatform(): Platform {
  if (typeof navigator === 'undefined') return 'unknown';
  const agent = navigator.userAgent;
  // Phones and tablets, including an iPad that presents itself as a Mac.
  if (/iPhone|iPad|iPod/i.test(agent)) return 'unknown';
  if (/Macintosh/i.test(agent) && navigator.maxTouchPoints > 1) return 'unknown';
  if (/Mac OS X|Macintosh/i.test(agent)) return 'macos';
  if (/Windows/i.test(agent)) return 'windows';
  if (/Linux|X11/i.test(agent)) return 'linux';
  return 'unknown';
}

const [platform, setPlatformSignal] = createSignal<Platform>(detectPlatform());

// The root element names the platform too, so styles and tools outside the
// bundle can follow it.
function showPlatform(value: Platform): void {
  setPlatformSignal(value);
  if (typeof document !== 'undefined') document.documentElement.dataset.platform = value;
}
showPlatform(platform());

/** The platform as last known; reactive. */
export const hostPlatform = (): Platform => platform();
export const isMacOS = () => hostPlatform() === 'macos';
export const isWindows = () => hostPlatform() === 'windows';

/** Asks the desktop host which platform it was built for; elsewhere, and on any failure, the guess stays. */
export async function initPlatform(): Promise<void> {
  const shell = getShell();
  if (!shell) return;
  try {
    const answer = await shell.invoke<unknown>('host_platform');
    if (typeof answer === 'string' && hostAnswers.includes(answer)) showPlatform(answer as Platform);
  } catch {
    // The user agent's guess is good enough.
  }
}
