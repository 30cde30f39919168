// The member's consent before any microphone opens. Requests made while the prompt is up wait together
// and are all answered by the member's one choice.
import { createSignal } from 'solid-js';
import { audioKeys, readSetting, writeSetting } from './audioSettings';

let waiting: ((allowed: boolean) => void)[] = [];
const [pending, setPending] = createSignal(false);

/** True while the consent prompt is visible. */
export const micConsentPending = pending;

export function requestMicConsent(): Promise<boolean> {
  if (readSetting(audioKeys.micConsent) === '1') return Promise.resolve(true);
  return new Promise((resolve) => {
    waiting.push(resolve);
    setPending(true);
  });
}

function answerAll(allowed: boolean) {
  const answered = waiting;
  waiting = [];
  setPending(false);
  for (const resolve of answered) resolve(allowed);
}

export function grantMicConsent() {
  writeSetting(audioKeys.micConsent, '1');
  answerAll(true);
}
export const allowMicConsent = grantMicConsent;

/** Nothing is stored: the next request asks again. */
export const denyMicConsent = () => answerAll(false);
