// The rights guard of the fake service: a route that names `right` (a permission flag's display name),
// `owner` or `betaMember` is refused with 403 before its handler for a member who lacks it. Owners (`bypass`)
// and administrators (`isAdmin`) hold every right, as the front end's rights test has it.

/** Display name → bit number of the community's permission flags. */
const permissionBits = {
  Administrator: 0,
  'Manage Channels': 1,
  'Manage Roles': 2,
  'Kick Members': 3,
  'Ban Members': 4,
  Connect: 5,
  Speak: 6,
  'View Channel': 8,
  'View All Users': 11,
  'Manage Members': 12,
  'Bypass Channel Limit': 13,
  'View Civilians': 16,
  'Manage BOLO': 17,
  'Share Bodycam': 18,
  'View Bodycams': 19,
  'Bypass App Block': 20,
  Mentionable: 21,
  'View MDT': 22,
  'Search License Plates': 23,
  'View Records': 24,
  'Issue Fines': 25,
  'View Active Calls': 26,
  'View Map': 27,
  'View Blocked Links': 28,
  'Whisper Channel': 29,
  'Bypass DM Block': 30,
  'View Connected Users': 31,
  'Manage Channel Status': 32,
  'Raise QRR': 33,
  'View BOLO': 34,
  'Manage Messages': 35,
  'Timeout Members': 36,
  'Whisper User': 37,
  'Manage Nicknames': 38,
  'Test Bots': 39,
  'Manage Road Alerts': 40,
  'Manage Police Alerts': 41,
  'View Police Alerts': 42,
  'Manage Structure Proposals': 43,
};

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
