// The hidden OLED theme: seven quick choices of "Dark Classic" on the appearance page unlock it for good.
import { createSignal, onCleanup } from 'solid-js';

const OLED_KEY = 'tolvo-oled-unlocked';
const CLICKS_TO_UNLOCK = 7;
const CLICK_WINDOW_MS = 600;

function readUnlocked(): boolean {
  try {
    return localStorage.getItem(OLED_KEY) === 'true';
  } catch {
    return false;
  }
}

// Bumped by an unlock, so that whatever lists the themes reads the key again.
const [unlocks, setUnlocks] = createSignal(0);

export function oledUnlocked(): boolean {
  unlocks();
  return readUnlocked();
}

function unlock() {
  try {
    localStorage.setItem(OLED_KEY, 'true');
  } catch {
    // Storage refused: the theme stays hidden, and seven more choices try again.
  }
  setUnlocks(unlocks() + 1);
}

/**
 * Counts choices of "Dark Classic" while the theme is locked: each one restarts a 600 ms timer that resets the
 * count, and the seventh unlocks. The timer stops with the owner that created the counter.
 */
export function createOledUnlockCounter(): () => void {
  let count = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => clearTimeout(timer));
  return () => {
    if (oledUnlocked()) return;
    clearTimeout(timer);
    count += 1;
    if (count >= CLICKS_TO_UNLOCK) {
      count = 0;
      unlock();
      return;
    }
    timer = setTimeout(() => (count = 0), CLICK_WINDOW_MS);
  };
}
