// What the voice status panel shows for ids: channel names, the category above a channel, member names
// from presence, and the time of an entry.
import type { ChannelItem, ChannelListItem } from '../../channels/channelTree';
import type { VoiceParticipant } from '../realtime/presence';

export const channelNameOf = (list: readonly ChannelListItem[], channelId: string) =>
  list.find((item): item is ChannelItem => item.type === 'channel' && item.id === channelId)?.name ?? null;

/** The label of the nearest separator above the channel in the list, or null. */
export function categoryAbove(list: readonly ChannelListItem[], channelId: string): string | null {
  const index = list.findIndex((item) => item.type === 'channel' && item.id === channelId);
  for (let at = index - 1; at >= 0; at--) {
    const item = list[at];
    if (item.type === 'separator') return item.label;
  }
  return null;
}

/** The name presence gives a member in any channel's list, or null. */
export function presenceNameOf(byChannel: Record<string, readonly VoiceParticipant[]>, userId: string) {
  for (const members of Object.values(byChannel)) {
    const found = members.find((member) => member.identity === userId);
    if (found) return found.name;
  }
  return null;
}

/** A member target as the panel names it: "@" and the presence name, else "@" and `unknown`. */
export const userLabel = (name: string | null, unknown: string) => '@' + (name ?? unknown);

/** Hours and minutes of a time in the member's local clock. */
export function clockTime(ts: number): string {
  const time = new Date(ts);
  return `${String(time.getHours()).padStart(2, '0')}:${String(time.getMinutes()).padStart(2, '0')}`;
}
