// The front end's own version and the comparison rules of semantic versions,
// used to label reports and to decide what an update offers.

/**
 * Fixed when the bundle is built; the host carries the same number. `VITE_APP_VERSION` builds the bundle
 * as another version, such as a pre-release for the tests of what only beta builds do.
 */
export const APP_VERSION = import.meta.env.VITE_APP_VERSION || '0.57.0';

export interface ParsedVersion {
  core: number[];
  pre: string;
}

/** True when the trimmed text has a "-" before any "+". */
export function isPrerelease(text: string): boolean {
  const trimmed = text.trim();
  const dash = trimmed.indexOf('-');
  const plus = trimmed.indexOf('+');
  return dash >= 0 && (plus < 0 || dash < plus);
}

export const isBetaBuild = isPrerelease(APP_VERSION);

const asNumber = (piece: string) => (/^\d+$/.test(piece) ? Number(piece) : 0);

export function parseVersion(text: string): ParsedVersion {
  let rest = text.trim();
  if (rest.startsWith('v')) rest = rest.slice(1);
  const plus = rest.indexOf('+');
  if (plus >= 0) rest = rest.slice(0, plus);
  const [core, ...pre] = rest.split('-');
  return { core: core.split('.').map(asNumber), pre: pre.join('-') };
}

function compareIdentifiers(a: string, b: string): number {
  const aNumeric = /^\d+$/.test(a);
  const bNumeric = /^\d+$/.test(b);
  if (aNumeric && bNumeric) return Number(a) - Number(b);
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1;
  return a === b ? 0 : a < b ? -1 : 1;
}

/** Negative, zero or positive as `a` sorts before, with or after `b`; build metadata is ignored. */
export function compareVersions(a: string, b: string): number {
  const left = parseVersion(a);
  const right = parseVersion(b);
  const positions = Math.max(3, left.core.length, right.core.length);
  for (let i = 0; i < positions; i++) {
    const difference = (left.core[i] ?? 0) - (right.core[i] ?? 0);
    if (difference !== 0) return difference;
  }
  // A release sorts after its own pre-releases.
  if (!left.pre || !right.pre) return left.pre ? -1 : right.pre ? 1 : 0;
  const leftIds = left.pre.split('.');
  const rightIds = right.pre.split('.');
  for (let i = 0; i < Math.min(leftIds.length, rightIds.length); i++) {
    const order = compareIdentifiers(leftIds[i], rightIds[i]);
    if (order !== 0) return order;
  }
  return leftIds.length - rightIds.length;
}
