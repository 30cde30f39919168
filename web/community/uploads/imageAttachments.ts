// The images a form attaches: each added file is uploaded at once and shown by its local preview until it is
// stored. The list belongs to the form that made it: when the form goes away, every upload it had not sent is
// deleted on the service, also those that finish later.
import { createSignal, getOwner, onCleanup } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { isRecord, type ServiceRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback';
import {
  UploadError,
  uploadErrorToast,
  uploadImageFile,
  uploadSettings,
  type UploadErrorCode,
  type UploadSettings,
} from '../../channels/profile/imageUpload';

export type AttachmentError = UploadErrorCode | 'expired';

export interface StoredUpload extends ServiceRecord {
  id: string;
}

export interface AttachmentItem {
  key: number;
  /** The object URL of the picked file; empty for an attachment the report already had. */
  preview: string;
  status: 'uploading' | 'done' | 'error';
  upload?: StoredUpload;
  kept: boolean;
  error?: AttachmentError;
  retryIn?: number;
}

/** What the list needs of the service: its upload settings, an upload and the deletion of one. */
export interface UploadFunctions {
  settings: () => Promise<UploadSettings>;
  upload: (file: Blob, purpose: string) => Promise<ServiceRecord>;
  remove: (id: string) => Promise<unknown>;
}

export const serviceUploads: UploadFunctions = {
  settings: uploadSettings,
  upload: uploadImageFile,
  remove: (id) => apiClient.deleteUpload(id),
};

export type ImageAttachments = ReturnType<typeof imageAttachments>;

let lastKey = 0;

const imageFiles = (files: Iterable<File>) => [...files].filter((file) => file.type.startsWith('image/'));

export function imageAttachments(
  purpose: string,
  existing: readonly StoredUpload[] = [],
  uploads: UploadFunctions = serviceUploads,
) {
  const existingIds = existing.map((upload) => upload.id);
  const [items, setItems] = createSignal<AttachmentItem[]>(
    existing.map((upload) => ({ key: ++lastKey, preview: '', status: 'done', upload, kept: true })),
  );
  const [settings, setSettings] = createSignal<UploadSettings | null>(null);
  let gone = false;
  void uploads.settings().then((loaded) => {
    if (!gone) setSettings(loaded);
  });

  const max = () => settings()?.purposes[purpose]?.maxPerItem ?? 0;
  const enabled = () => settings()?.enabled === true && max() > 0;
  const forget = (id: string) => void uploads.remove(id).catch(() => {});
  const update = (key: number, change: Partial<AttachmentItem>) =>
    setItems((list) => list.map((item) => (item.key === key ? { ...item, ...change } : item)));
  const has = (key: number) => items().some((item) => item.key === key);

  function start(file: File) {
    const key = ++lastKey;
    setItems((list) => [
      ...list,
      { key, preview: URL.createObjectURL(file), status: 'uploading', kept: false },
    ]);
    uploads.upload(file, purpose).then(
      (record) => {
        const upload = { ...record, id: String(record.id) };
        if (gone || !has(key)) forget(upload.id);
        else update(key, { status: 'done', upload });
      },
      (error: unknown) => {
        if (gone || !has(key)) return;
        const known = error instanceof UploadError ? error : null;
        update(key, { status: 'error', error: known?.code ?? 'failed', retryIn: known?.retryIn });
        pushToast(uploadErrorToast(error));
      },
    );
  }

  function add(files: Iterable<File>) {
    if (!enabled()) return;
    const given = [...files];
    const free = Math.max(0, max() - items().length);
    if (given.length > free) pushToast({ kind: 'error', key: 'uploads.tooMany', params: { max: max() } });
    for (const file of given.slice(0, free)) start(file);
  }

  function remove(key: number) {
    const item = items().find((entry) => entry.key === key);
    if (!item) return;
    if (item.preview) URL.revokeObjectURL(item.preview);
    if (item.upload && !item.kept) forget(item.upload.id);
    setItems((list) => list.filter((entry) => entry.key !== key));
  }

  function reset() {
    for (const item of items()) if (item.preview) URL.revokeObjectURL(item.preview);
    setItems([]);
  }

  function takePaste(event: ClipboardEvent): boolean {
    const files = imageFiles(event.clipboardData?.files ?? []);
    if (files.length === 0 || !enabled()) return false;
    event.preventDefault();
    add(files);
    return true;
  }

  function takeSendError(error: unknown): boolean {
    if (!isRecord(error) || error.code !== 'attachments-gone') return false;
    const body = error.body;
    const missing = isRecord(body) && Array.isArray(body.missing) ? body.missing.map(String) : [];
    setItems((list) =>
      list.map((item) =>
        item.upload && missing.includes(item.upload.id)
          ? { ...item, status: 'error', error: 'expired', upload: undefined }
          : item,
      ),
    );
    pushToast({ kind: 'error', key: 'uploads.goneOnSend' });
    return true;
  }

  const ids = () =>
    items().flatMap((item) => (item.status === 'done' && item.upload ? [item.upload.id] : []));

  function changed(): boolean {
    if (items().some((item) => !item.kept)) return true;
    const now = ids();
    return now.length !== existingIds.length || now.some((id, index) => id !== existingIds[index]);
  }

  const uploading = () => items().some((item) => item.status === 'uploading');

  if (getOwner())
    onCleanup(() => {
      gone = true;
      for (const item of items()) {
        if (item.preview) URL.revokeObjectURL(item.preview);
        if (item.upload && !item.kept) forget(item.upload.id);
      }
    });

  return { items, max, enabled, add, remove, reset, takePaste, takeSendError, ids, changed, uploading };
}
