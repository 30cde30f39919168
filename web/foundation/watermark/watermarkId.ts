// The account's watermark id as this device keeps it. The main window fetches it; every other window of the
// program reads the same local-storage key and follows the main window's changes through the storage event.
import { createEffect, createMemo, createSignal, type Accessor } from 'solid-js';
import { isBetaBuild } from '../../platform/version';
import { apiClient } from '../api/apiClient';
import { followStoredKey } from '../../platform/storageFollow';

export const WATERMARK_ID_KEY = 'tolvo.watermark-id';

/** The id a stored text names: 1 to 20 decimal digits, else none. */
export const parseWatermarkId = (text: string | null): bigint | null =>
  text !== null && /^\d{1,20}$/.test(text) ? BigInt(text) : null;

function storedText(): string | null {
  try {
    return localStorage.getItem(WATERMARK_ID_KEY);
  } catch {
    return null;
  }
}

const [id, setId] = createSignal<bigint | null>(parseWatermarkId(storedText()));

/** The current watermark id, or null (reactive). */
export const currentWatermarkId = id;

/** Stores `text` as the id (null forgets it) and makes it current when it is a valid id. */
export function setWatermarkId(text: string | null): void {
  try {
    if (text === null) localStorage.removeItem(WATERMARK_ID_KEY);
    else localStorage.setItem(WATERMARK_ID_KEY, text);
  } catch {
    // Without storage the id still holds for this page.
  }
  setId(parseWatermarkId(text));
}

/** Asks the service for the member's id; a failed answer keeps the id there was. */
export async function fetchWatermarkId(): Promise<void> {
  try {
    const answer = await apiClient.watermarkId();
    if (typeof answer?.id === 'string') setWatermarkId(answer.id);
  } catch {
    // The stored id stays until the service answers.
  }
}

/**
 * The main window's part in a beta build: the id is fetched each time `admitted` (signed in, access known,
 * no legal acceptance pending) becomes true, and forgotten whenever the member is signed out. Other builds
 * never fetch, store or show an id.
 */
export function followWatermarkId(signedIn: Accessor<boolean>, admitted: Accessor<boolean>): void {
  if (!isBetaBuild) return;
  createEffect(() => {
    if (!signedIn()) setWatermarkId(null);
  });
  const admittedNow = createMemo(admitted);
  createEffect(() => {
    if (admittedNow()) void fetchWatermarkId();
  });
}

followStoredKey(WATERMARK_ID_KEY, (text) => setId(parseWatermarkId(text)));
