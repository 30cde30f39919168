// An uploaded image as the owner's review lists it, and the totals beside the list, read from the service's
// records: fields of the wrong type take their empty value and counts never go below 0.
import { isRecord, type ServiceRecord } from '../../foundation/api/request';
import type { TextKey } from '../../i18n/keys';

export type UploadFilter = 'new' | 'all';

export interface UploadEntry {
  id: string;
  purpose: string;
  refId: string | null;
  refTitle: string | null;
  uploaderName: string;
  createdAt: string;
  reviewedAt: string | null;
  size: number;
  width: number | null;
  height: number | null;
}

export interface UploadTotals {
  count: number;
  bytes: number;
  unreviewed: number;
}

const text = (value: unknown) => (typeof value === 'string' ? value : null);
const idText = (value: unknown) =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : null;
const count = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? Math.max(0, value) : 0;
const pixels = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : null);

export function readUploadEntries(value: unknown): UploadEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((record) => {
    const id = isRecord(record) ? idText(record.id) : null;
    if (!isRecord(record) || id === null) return [];
    return [
      {
        id,
        purpose: text(record.purpose) ?? 'feedback',
        refId: idText(record.refId),
        refTitle: text(record.refTitle),
        uploaderName: text(record.uploaderName) ?? '',
        createdAt: text(record.createdAt) ?? '',
        reviewedAt: text(record.reviewedAt),
        size: count(record.size),
        width: pixels(record.width),
        height: pixels(record.height),
      },
    ];
  });
}

export const readUploadTotals = (record: ServiceRecord | undefined): UploadTotals => ({
  count: count(record?.count),
  bytes: count(record?.bytes),
  unreviewed: count(record?.unreviewed),
});

/** The totals once `entry` is deleted, none below 0. */
export const totalsWithout = (totals: UploadTotals, entry: UploadEntry): UploadTotals => ({
  count: Math.max(0, totals.count - 1),
  bytes: Math.max(0, totals.bytes - entry.size),
  unreviewed: Math.max(0, totals.unreviewed - (entry.reviewedAt === null ? 1 : 0)),
});

/** Where the image is used: its report's title, or the text that says what holds it. */
export function placeOf(entry: UploadEntry): { title: string } | { key: TextKey } {
  if (entry.purpose === 'banner')
    return { key: entry.refId === null ? 'settings.images.unsentBanner' : 'settings.images.onBanner' };
  if (entry.refTitle) return { title: entry.refTitle };
  return { key: entry.refId === null ? 'settings.images.unsent' : 'settings.images.onReport' };
}

/** The message of the question asked before the image is deleted. */
export function deleteQuestion(entry: UploadEntry): { messageKey: TextKey; params?: { title: string } } {
  if (entry.refId === null) return { messageKey: 'settings.images.deleteConfirm' };
  if (entry.purpose === 'banner') return { messageKey: 'settings.images.deleteConfirmBanner' };
  return { messageKey: 'settings.images.deleteConfirmReport', params: { title: entry.refTitle ?? '' } };
}
