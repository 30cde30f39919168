// Ids of what a community makes, the same at every start of the service when things are made in the same order:
// a shortcut a member stored with the demo's channel ids keeps working after the service starts again.
import { createHash } from 'node:crypto';

/** A maker of UUID-shaped ids, the n-th of `kind` the same in every run. */
export function idMaker() {
  const made = new Map();
  return (kind) => {
    const count = (made.get(kind) ?? 0) + 1;
    made.set(kind, count);
    const hex = createHash('sha256').update(`${kind}:${count}`).digest('hex');
    const variant = '89ab'[parseInt(hex[16], 16) & 3];
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-${variant}${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
  };
}
