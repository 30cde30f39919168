// The banner part of a member's profile style record: the approved banner, the one waiting for review with
// when it was sent, and the last rejection.
import { isRecord } from '../../foundation/api/request';

export interface BannerRecord {
  bannerId: string | null;
  pendingBannerId: string | null;
  pendingAt: string | null;
  rejectedAt: string | null;
  rejectReason: string | null;
}

const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
const id = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? String(value) : text(value);

export function readBannerRecord(style: unknown): BannerRecord {
  const record = isRecord(style) ? style : {};
  return {
    bannerId: id(record.bannerId),
    pendingBannerId: id(record.pendingBannerId),
    pendingAt: text(record.pendingAt),
    rejectedAt: text(record.rejectedAt),
    rejectReason: text(record.rejectReason),
  };
}
