// The live map's grouping distance in screen pixels, kept in local storage and followed across windows: a change
// made in the pop-out map regroups the main window's map too.
import { createSignal } from 'solid-js';
import { localTextStore } from '../../foundation/textStore';
import { followStoredKey } from '../../platform/storageFollow';

export const GROUPING_KEY = 'tolvo-map-group-px';
export const GROUPING_MAX = 160;
const DEFAULT_GROUPING = 48;

export const groupingChoices = [
  { px: 0, key: 'map.grouping.off' },
  { px: 28, key: 'map.grouping.little' },
  { px: 48, key: 'map.grouping.normal' },
  { px: 96, key: 'map.grouping.aLot' },
] as const;

/** A stored or chosen value as the distance it stands for: a whole number in 0..160, or null for no number. */
export function parseGrouping(value: string | null): number | null {
  if (value === null || value.trim() === '') return null;
  const px = Number(value);
  return Number.isFinite(px) ? Math.min(GROUPING_MAX, Math.max(0, Math.round(px))) : null;
}

const [distance, setDistance] = createSignal(
  parseGrouping(localTextStore.read(GROUPING_KEY)) ?? DEFAULT_GROUPING,
);

export const groupingDistance = distance;

export function setGroupingDistance(px: number): void {
  const value = parseGrouping(String(px));
  if (value === null) return;
  setDistance(value);
  localTextStore.write(GROUPING_KEY, String(value));
}

if (typeof window !== 'undefined') {
  followStoredKey(GROUPING_KEY, (text) => {
    const value = parseGrouping(text);
    if (value !== null) setDistance(value);
  });
}
