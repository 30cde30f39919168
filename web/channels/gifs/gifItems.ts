// GIF items as the service sends them: only items of kind "gif" are shown, and only those with the service's
// signature can become favourites or be sent.
import type { Gif } from '../../foundation/api/gifs';
import type { ServiceRecord } from '../../foundation/api/request';

export interface GifItem extends Gif {
  blurPreview?: string;
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');
const sizeOf = (value: unknown) => (typeof value === 'number' && value > 0 ? value : 1);

/** The item, or null when it is no GIF or lacks its addresses. */
export function readGifItem(record: ServiceRecord): GifItem | null {
  if (record.kind !== 'gif') return null;
  const id = typeof record.id === 'number' ? String(record.id) : textOf(record.id);
  const url = textOf(record.url);
  if (!id || !url) return null;
  const blurPreview = textOf(record.blurPreview);
  return {
    id,
    title: textOf(record.title),
    url,
    previewUrl: textOf(record.previewUrl) || url,
    width: sizeOf(record.width),
    height: sizeOf(record.height),
    sig: textOf(record.sig),
    ...(blurPreview ? { blurPreview } : {}),
  };
}

export const readGifItems = (records: unknown): GifItem[] =>
  (Array.isArray(records) ? records : []).flatMap((record: ServiceRecord) => {
    const item = record && typeof record === 'object' ? readGifItem(record) : null;
    return item ? [item] : [];
  });

export const isSigned = (gif: Gif) => gif.sig !== '';
