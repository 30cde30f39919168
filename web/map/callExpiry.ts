// How long dispatch calls stay visible, in whole minutes from 1 to 15: the map feed asks the service for this
// window, and the map, dispatch and overlay views drop calls older than it.
import { createSignal } from 'solid-js';
import { localTextStore } from '../foundation/textStore';

export const defaultCallMaxAgeS = 180;
export const CALL_AGE_MIN = 1;
export const CALL_AGE_MAX = 15;
const CALL_AGE_KEY = 'tolvo-call-max-age-min';

const clampMinutes = (minutes: number) => Math.min(CALL_AGE_MAX, Math.max(CALL_AGE_MIN, Math.round(minutes)));

function readStoredMinutes(): number {
  const stored = localTextStore.read(CALL_AGE_KEY);
  const minutes = stored === null || stored.trim() === '' ? Number.NaN : Number(stored);
  return Number.isFinite(minutes) ? clampMinutes(minutes) : defaultCallMaxAgeS / 60;
}

// The stored setting is parsed once, on first use; a choice made since then is held in the signal.
let storedMinutes: number | undefined;
const [chosenMinutes, setChosenMinutes] = createSignal<number>();

export const callMaxAgeMin = () => chosenMinutes() ?? (storedMinutes ??= readStoredMinutes());

/** The window in seconds. */
export const callMaxAgeS = () => callMaxAgeMin() * 60;

/** Rounds, clamps and stores a choice; anything but a finite number changes nothing. */
export function setCallMaxAgeMin(minutes: number): void {
  if (!Number.isFinite(minutes)) return;
  const clamped = clampMinutes(minutes);
  setChosenMinutes(clamped);
  localTextStore.write(CALL_AGE_KEY, String(clamped));
}
