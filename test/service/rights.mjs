// The rights guard of the fake service: a route that names `right` (a permission flag's display name),
// `owner` or `betaMember` is refused with 403 before its handler for a member who lacks it. Owners (`bypass`)
// and administrators (`isAdmin`) hold every right, as the front end's rights test has it.
import { readFileSync } from 'node:fs';

/** Display name → bit number of the community's permission flags, the front end's own table. */
const permissionBits = JSON.parse(
  readFileSync(new URL('../../web/channels/permissionBits.json', import.meta.url), 'utf8'),
);

/** The decimal mask of the flags named; an unknown name is a mistake in the test that names it. */
export function permissionMask(names) {
  return names
    .reduce((mask, name) => {
      if (!(name in permissionBits)) throw new Error('unknown permission flag: ' + name);
      return mask | (1n << BigInt(permissionBits[name]));
    }, 0n)
    .toString();
}

/** A route with a rule of who may use it. */
export const isGuarded = (route) =>
  route.right !== undefined || route.owner === true || route.betaMember === true;

/** Whether `me` (the GET /api/me record) may use `route`. */
export function mayUse(route, me) {
  if (route.owner && !me.bypass) return false;
  if (route.betaMember && !me.betaMember) return false;
  if (route.right === undefined || me.bypass || me.isAdmin) return true;
  const bit = permissionBits[route.right];
  return bit !== undefined && (BigInt(me.permissions ?? '0') & (1n << BigInt(bit))) !== 0n;
}
