// The reports of the moderation queue as the page reads them: reported chat messages and reported members,
// merged into one list, newest first.
import { idOf, textOr } from '../../channels/channelTree';
import type { TextKey } from '../../i18n/keys';

export type ReportStatus = 'open' | 'dismissed' | 'removed' | 'resolved';
export type ReportFilter = 'open' | 'closed';

interface ReportBase {
  id: string;
  reason: string;
  note: string;
  reporterName: string;
  createdAt: string;
  status: ReportStatus;
  resolvedBy: string;
}

export interface MessageReport extends ReportBase {
  kind: 'message';
  messageId: string;
  room: string;
  authorName: string;
  authorAvatar: string;
  messageTs: string;
  content: string;
  gifUrl: string;
}

export interface UserReport extends ReportBase {
  kind: 'user';
  targetId: string;
  targetName: string;
  targetAvatar: string;
}

export type Report = MessageReport | UserReport;

const statuses: readonly ReportStatus[] = ['open', 'dismissed', 'removed', 'resolved'];
const text = (value: unknown) => textOr(value, '');
const records = (answer: unknown): Record<string, unknown>[] => {
  const list = (answer as { reports?: unknown } | null | undefined)?.reports;
  return Array.isArray(list) ? list.filter((item) => typeof item === 'object' && item !== null) : [];
};

function readBase(record: Record<string, unknown>): ReportBase | null {
  const id = idOf(record.id);
  if (!id) return null;
  const status = statuses.find((known) => known === record.status) ?? 'open';
  return {
    id,
    reason: text(record.reason),
    note: text(record.note),
    reporterName: text(record.reporterName),
    createdAt: text(record.createdAt),
    status,
    resolvedBy: text(record.resolvedBy),
  };
}

/** The reports of a list answer ({ reports }) with the fields of their kind; a record without an id is skipped. */
const readReports = <T extends Report>(
  answer: unknown,
  fields: (record: Record<string, unknown>) => Omit<T, keyof ReportBase>,
) =>
  records(answer).flatMap((record) => {
    const base = readBase(record);
    return base ? [{ ...base, ...fields(record) } as T] : [];
  });

export const readMessageReports = (answer: unknown) =>
  readReports<MessageReport>(answer, (record) => ({
    kind: 'message',
    messageId: idOf(record.messageId) ?? '',
    room: text(record.room),
    authorName: text(record.authorName),
    authorAvatar: text(record.authorAvatar),
    messageTs: text(record.messageTs),
    content: text(record.content),
    gifUrl: text(record.gifUrl),
  }));

export const readUserReports = (answer: unknown) =>
  readReports<UserReport>(answer, (record) => ({
    kind: 'user',
    targetId: idOf(record.targetId) ?? '',
    targetName: text(record.targetName),
    targetAvatar: text(record.targetAvatar),
  }));

/** Both kinds in one list, the newest report first (the times compared as text, as the service writes them). */
export const mergeReports = (messages: readonly Report[], users: readonly Report[]): Report[] =>
  [...messages, ...users].sort((a, b) =>
    a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0,
  );

/** One key per report across both kinds. */
export const reportKey = (report: Report) => `${report.kind}:${report.id}`;

export type RoomLabel = { key: TextKey } | { text: string };

/** How a report names the room of its message; `channelName` knows the channels of the list. */
export function roomLabel(room: string, channelName: (id: string) => string | undefined): RoomLabel {
  if (room === 'global') return { key: 'reports.room.global' };
  if (room.startsWith('dm_')) return { key: 'reports.room.dm' };
  if (room.startsWith('channel_')) {
    const name = channelName(room.slice('channel_'.length));
    return name === undefined ? { key: 'reports.room.channel' } : { text: '#' + name };
  }
  return { text: room };
}
