// The keys that move a censor box: the box follows the keys' path, interpolated between them.
import type { CensorKey } from './editDocument';
import { clampRect, type EditRect } from './editRect';

/** Setting the box this close to an existing key changes that key instead of adding one. */
const KEY_MERGE_SECONDS = 0.05;

const rectOf = ({ x, y, w, h }: EditRect): EditRect => ({ x, y, w, h });

const byTime = (keys: readonly CensorKey[]) => [...keys].sort((a, b) => a.t - b.t);

/** The box at source time `t`: held at the first and last keys, linear between them; null without keys. */
export function interpolateKey(keys: readonly CensorKey[], t: number): EditRect | null {
  if (keys.length === 0) return null;
  const sorted = byTime(keys);
  const first = sorted[0];
  const last = sorted[sorted.length - 1];
  if (t <= first.t) return rectOf(first);
  if (t >= last.t) return rectOf(last);
  const next = sorted.findIndex((key) => t < key.t);
  const a = sorted[next - 1];
  const b = sorted[next];
  const f = (t - a.t) / (b.t - a.t);
  const mix = (from: number, to: number) => from + (to - from) * f;
  return { x: mix(a.x, b.x), y: mix(a.y, b.y), w: mix(a.w, b.w), h: mix(a.h, b.h) };
}

/** The keys with the box at `t` set to `rect`: the nearest key within 0.05 s is changed, else one is added. */
export function setKeyAt(keys: readonly CensorKey[], t: number, rect: EditRect): CensorKey[] {
  const clamped = clampRect(rect);
  let nearest = -1;
  keys.forEach((key, index) => {
    const distance = Math.abs(key.t - t);
    if (distance <= KEY_MERGE_SECONDS && (nearest < 0 || distance < Math.abs(keys[nearest].t - t)))
      nearest = index;
  });
  if (nearest < 0) return byTime([...keys, { t, ...clamped }]);
  return byTime(keys.map((key, index) => (index === nearest ? { t: key.t, ...clamped } : key)));
}
