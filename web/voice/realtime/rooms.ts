// Chat room names: "global", a voice channel's room, and direct conversations between two members.
export const GLOBAL_ROOM = 'global';

export const channelRoom = (channelId: string) => `channel_${channelId}`;

export const isDmRoom = (room: string) => room.startsWith('dm_');

/** The direct room of two members: both ids sorted as text. */
export const dmRoom = (a: string, b: string) => `dm_${[a, b].sort().join('_')}`;

/**
 * The other member of a direct room. Ids may hold "_" themselves (test bots do), so the name is not split:
 * the member's own id and the "_" beside it are taken off whichever end holds them.
 */
export function dmPeer(room: string, ownId: string): string | null {
  if (!isDmRoom(room)) return null;
  const pair = room.slice(3);
  if (pair.startsWith(ownId + '_')) return pair.slice(ownId.length + 1) || null;
  if (pair.endsWith('_' + ownId)) return pair.slice(0, -ownId.length - 1) || null;
  return null;
}
