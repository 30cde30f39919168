// Fake uploads for the tests of the attachment list and the forms that use it: every upload waits until the
// test finishes or fails it, deletions are recorded, and object URLs are numbered and their revocations kept.
import { vi } from 'vitest';
import { UploadError, type UploadErrorCode } from '../../channels/profile/imageUpload';
import type { UploadFunctions } from './imageAttachments';

interface PendingUpload {
  file: Blob;
  purpose: string;
  resolve: (record: { id: string }) => void;
  reject: (error: unknown) => void;
}

export function fakeUploads(maxPerItem = 3) {
  const pending: PendingUpload[] = [];
  const removed: string[] = [];
  const functions: UploadFunctions = {
    settings: async () => ({ enabled: true, maxBytes: 1 << 20, purposes: { feedback: { maxPerItem } } }),
    upload: (file, purpose) =>
      new Promise((resolve, reject) => pending.push({ file, purpose, resolve, reject })),
    remove: async (id) => void removed.push(id),
  };
  return {
    functions,
    pending,
    removed,
    /** Stores the `index`-th upload started under `id`. */
    finish: (index: number, id: string) => pending[index].resolve({ id }),
    fail: (index: number, code: UploadErrorCode) => pending[index].reject(new UploadError(code, 90)),
  };
}

/** Numbers the object URLs the page makes ("blob:1", ...) and answers the list of those it revoked. */
export function stubObjectUrls(): string[] {
  const revoked: string[] = [];
  let next = 0;
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => `blob:${++next}`);
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
  return revoked;
}

export const imageFile = (name: string) => new File(['x'], name, { type: 'image/png' });

/** Lets answered uploads and service calls run their callbacks. */
export async function settled() {
  for (let turn = 0; turn < 10; turn += 1) await Promise.resolve();
}
