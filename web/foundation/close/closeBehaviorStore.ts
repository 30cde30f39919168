// What closing the main window does, as the member chose it: quit, hide to
// the tray, or ask. The settings mirror copies the key like every "tolvo-" key.
import { createSignal } from 'solid-js';
import { choice } from '../../preferences/readingRules';

export type CloseBehavior = 'ask' | 'tray' | 'quit';

export const CLOSE_BEHAVIOR_KEY = 'tolvo-close-behavior';
const rule = choice<CloseBehavior>(['ask', 'tray', 'quit'], () => 'ask');

const [behavior, setBehavior] = createSignal<CloseBehavior>('ask');
// The key is read once, at the first get() before any set(); never after.
let keyRead = false;

function readStoredBehavior(): CloseBehavior {
  try {
    return rule.read(localStorage.getItem(CLOSE_BEHAVIOR_KEY));
  } catch {
    return 'ask';
  }
}

export const closeBehaviorStore = {
  get(): CloseBehavior {
    if (!keyRead) {
      keyRead = true;
      setBehavior(readStoredBehavior());
    }
    return behavior();
  },
  set(value: CloseBehavior): void {
    keyRead = true;
    setBehavior(() => value);
    try {
      localStorage.setItem(CLOSE_BEHAVIOR_KEY, value);
    } catch {
      // The choice holds for this session all the same.
    }
  },
};
