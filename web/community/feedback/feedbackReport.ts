// A feedback report as the page keeps it, read from the service's record: fields of the wrong type are left
// out or take their empty value, so a strange record never breaks the list.
import type { ServiceRecord } from '../../foundation/api/request';
import { isRecord } from '../../foundation/api/request';
import type { StoredUpload } from '../uploads/imageAttachments';
import type { FeedbackKind } from './feedbackVocabulary';

export interface MapSpot {
  x: number;
  y: number;
}

export interface FeedbackReport {
  id: string;
  kind: FeedbackKind;
  title: string | null;
  message: string;
  category: string | null;
  priority: string | null;
  status: string;
  statusChangedAt: string | null;
  createdAt: string;
  updatedAt: string;
  editedAt: string | null;
  editableUntil: string | null;
  authorName: string;
  attachments: StoredUpload[];
  location: MapSpot | null;
  reply: string | null;
  ownerNote: string | null;
  duplicateOf: string | null;
  platform?: string;
  appVersion?: string;
}

const text = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const idText = (value: unknown): string | null =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : null;

function readSpot(value: unknown): MapSpot | null {
  if (!isRecord(value) || !Number.isFinite(value.x) || !Number.isFinite(value.y)) return null;
  return { x: value.x as number, y: value.y as number };
}

function readAttachments(value: unknown): StoredUpload[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    const id = isRecord(item) ? idText(item.id) : null;
    return id === null ? [] : [{ ...item, id }];
  });
}

export function readFeedbackReport(record: ServiceRecord): FeedbackReport {
  return {
    id: idText(record.id) ?? '',
    kind: record.kind === 'suggestion' ? 'suggestion' : 'bug',
    title: text(record.title),
    message: text(record.message) ?? '',
    category: text(record.category),
    priority: text(record.priority),
    status: text(record.status) ?? 'open',
    statusChangedAt: text(record.statusChangedAt),
    createdAt: text(record.createdAt) ?? '',
    updatedAt: text(record.updatedAt) ?? '',
    editedAt: text(record.editedAt),
    editableUntil: text(record.editableUntil),
    authorName: text(record.authorName) ?? '',
    attachments: readAttachments(record.attachments),
    location: readSpot(record.location),
    reply: text(record.reply),
    ownerNote: text(record.ownerNote),
    duplicateOf: idText(record.duplicateOf),
    ...(typeof record.platform === 'string' ? { platform: record.platform } : {}),
    ...(typeof record.appVersion === 'string' ? { appVersion: record.appVersion } : {}),
  };
}

/** Whole minutes left to edit, rounded up; 0 without a window or once it has passed. */
export function editMinutesLeft(editableUntil: string | null, now: number): number {
  const until = editableUntil === null ? NaN : Date.parse(editableUntil);
  if (Number.isNaN(until)) return 0;
  return Math.max(0, Math.ceil((until - now) / 60_000));
}
