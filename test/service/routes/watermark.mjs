// The beta watermark: every account has a 64-bit id, sent as decimal text, and the owner may ask whose
// account an id read from a leaked capture belongs to. The answer names the account's Discord and Roblox ids,
// so only the owner gets it; a test member's id is its `watermarkId` when it was signed in with one, else one
// made from its user id.
import { createHash } from 'node:crypto';
import { authStateOf } from '../auth.mjs';

export function watermarkIdOf(user) {
  if (typeof user.watermarkId === 'string') return user.watermarkId;
  return createHash('sha256').update(user.id).digest().readBigUInt64BE(0).toString();
}

const linkedAccount = (auth, userId, provider) =>
  auth.accounts.find((account) => account.userId === userId && account.providerId === provider)?.accountId;

function resolve(state, id) {
  const auth = authStateOf(state);
  const owners = [...auth.users.values()].filter((user) => BigInt(watermarkIdOf(user)) === BigInt(id));
  if (owners.length === 0) return {};
  const [user] = owners;
  const match = { name: user.name, image: user.image ?? '' };
  const discordId = linkedAccount(auth, user.id, 'discord');
  const robloxId = linkedAccount(auth, user.id, 'roblox');
  return {
    match: {
      ...match,
      ...(discordId ? { discordId } : {}),
      ...(robloxId ? { robloxId } : {}),
    },
    ...(owners.length > 1 ? { ambiguous: true } : {}),
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/account/watermark',
    signedIn: true,
    handle: ({ member }) => ({ id: watermarkIdOf(member) }),
  },
  {
    method: 'POST',
    path: '/api/watermark/resolve',
    owner: true,
    handle: ({ state, body }) => {
      if (typeof body?.id !== 'string' || !/^\d{1,20}$/.test(body.id) || BigInt(body.id) >= 1n << 64n) {
        return { status: 400, body: { code: 'bad_request' } };
      }
      return resolve(state, body.id);
    },
  },
];
