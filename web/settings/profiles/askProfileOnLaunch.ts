// Whether the member chooses a profile each time the app opens. One signal for the whole page, so the launch
// picker reads what the profiles page last stored.
import { createSignal } from 'solid-js';

const ASK_KEY = 'tolvo-ask-profile-on-launch';

function storedChoice(): boolean {
  try {
    return localStorage.getItem(ASK_KEY) === '1';
  } catch {
    return false;
  }
}

const [asking, setAsking] = createSignal(storedChoice());

export const askProfileOnLaunch = asking;

export function setAskProfileOnLaunch(ask: boolean): void {
  setAsking(ask);
  try {
    localStorage.setItem(ASK_KEY, ask ? '1' : '0');
  } catch {
    // The choice still holds for this page.
  }
}
