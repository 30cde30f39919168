// One banner of the owner's review list, read from the service's record: what is missing or of the wrong
// type is absent, and colours that are not "#" and six hex digits never reach the card.
import { readColour } from '../../channels/profile/nameStyle';
import { isRecord } from '../../foundation/api/request';

export type BannerFilter = 'pending' | 'approved';

export interface BannerEntry {
  /** The banner's upload id. */
  id: string;
  userId: string;
  userName: string;
  userImage?: string;
  submittedAt?: string;
  /** For a pending banner, the approved one it would replace. */
  currentId?: string;
  primaryColor?: string;
  accentColor?: string;
}

const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
const id = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? String(value) : text(value);

/** The entries of the list that have an id, in the service's order. */
export function readBannerEntries(list: unknown): BannerEntry[] {
  if (!Array.isArray(list)) return [];
  return list.filter(isRecord).flatMap((record) => {
    const bannerId = id(record.id);
    if (!bannerId) return [];
    const userId = id(record.userId) ?? '';
    return [
      {
        id: bannerId,
        userId,
        userName: text(record.userName) ?? userId,
        userImage: text(record.userImage),
        submittedAt: text(record.submittedAt),
        currentId: id(record.currentId),
        primaryColor: readColour(record.primaryColor),
        accentColor: readColour(record.accentColor),
      },
    ];
  });
}
