// The whisper history: newest first, at most 100 entries. Repeated whispers between the same members
// within 15 s are one conversation and stay one entry.

export const WHISPER_HISTORY_MAX = 100;
export const WHISPER_MERGE_MS = 15_000;

/** A whisper that reached the member, as the service announces it. */
export interface ReceivedWhisper {
  fromUserId: string;
  fromName: string;
  fromAvatar?: string;
  fromChannelId: string | null;
  toChannelId: string;
  direct?: boolean;
  reply?: boolean;
  ts: number;
}

export interface WhisperHistoryEntry {
  id: string;
  dir: 'in' | 'out';
  userId?: string;
  name?: string;
  avatar?: string;
  fromChannelId?: string | null;
  channelIds: string[];
  userIds?: string[];
  direct: boolean;
  reply: boolean;
  ts: number;
}

const sameList = (a: readonly string[] = [], b: readonly string[] = []) =>
  a.length === b.length && a.every((item, index) => item === b[index]);

/** A history or log entry's id: its time, its kind and six random base-36 characters. */
export const entryId = (ts: number, kind: string) =>
  `${ts}_${kind}_${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`;

/** The history with `entry` merged into the newest entry or put in front of it. */
export function withWhisperEntry(
  history: WhisperHistoryEntry[],
  entry: Omit<WhisperHistoryEntry, 'id'>,
): WhisperHistoryEntry[] {
  const newest = history[0];
  if (
    newest &&
    newest.dir === entry.dir &&
    newest.userId === entry.userId &&
    sameList(newest.channelIds, entry.channelIds) &&
    sameList(newest.userIds, entry.userIds) &&
    entry.ts - newest.ts < WHISPER_MERGE_MS
  ) {
    return [{ ...entry, id: newest.id }, ...history.slice(1)];
  }
  return [{ ...entry, id: entryId(entry.ts, entry.dir) }, ...history].slice(0, WHISPER_HISTORY_MAX);
}
