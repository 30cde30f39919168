// Fields of the map views' payloads, read defensively: they arrive from another window as plain JSON.
import { isFrame, num } from '../voice/realtime/fields';
import type { MapPoint } from './overlayPayloads';

export const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** {x, y} when both are numbers, else null. */
export function pointOf(value: unknown): MapPoint | null {
  if (!isFrame(value)) return null;
  const x = num(value.x);
  const y = num(value.y);
  return x === undefined || y === undefined ? null : { x, y };
}
