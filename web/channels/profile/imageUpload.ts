// Uploading an image: the service's upload settings, the preparation that keeps small pictures as they are and
// re-encodes the others within 2560 px, the upload itself and the toast of a failure.
import { apiClient } from '../../foundation/api/apiClient';
import { ByteRequestError } from '../../foundation/api/errors';
import { isRecord, type ServiceRecord } from '../../foundation/api/request';
import type { ToastInput } from '../../foundation/feedback';

export type UploadErrorCode =
  'not-an-image' | 'too-large' | 'rate-limited' | 'storage-full' | 'uploads-disabled' | 'failed';

const SERVICE_CODES: readonly UploadErrorCode[] = [
  'not-an-image',
  'too-large',
  'rate-limited',
  'storage-full',
  'uploads-disabled',
];

export class UploadError extends Error {
  readonly code: UploadErrorCode;
  /** Seconds until the service takes uploads again, when it said. */
  readonly retryIn: number | undefined;

  constructor(code: UploadErrorCode, retryIn?: number) {
    super(`upload failed: ${code}`);
    this.name = 'UploadError';
    this.code = code;
    this.retryIn = retryIn;
  }
}

export interface UploadSettings {
  enabled: boolean;
  maxBytes: number;
  purposes: Record<string, { maxPerItem?: number }>;
}

const DISABLED: UploadSettings = { enabled: false, maxBytes: 0, purposes: {} };

let settings: Promise<UploadSettings> | null = null;

/** The service's upload settings, asked for once per page; a failure answers "disabled" and is asked again next time. */
export function uploadSettings(): Promise<UploadSettings> {
  settings ??= apiClient.uploadsConfig().then(
    (answer) => ({
      enabled: answer?.enabled === true,
      maxBytes: typeof answer?.maxBytes === 'number' ? answer.maxBytes : 0,
      purposes: isRecord(answer?.purposes) ? (answer.purposes as UploadSettings['purposes']) : {},
    }),
    (error) => {
      console.error('Failed to load the upload settings', error);
      settings = null;
      return DISABLED;
    },
  );
  return settings;
}

export const UNCHANGED_MAX_BYTES = 2 * 1024 * 1024;
export const MAX_SIDE = 2560;
const QUALITY = 0.85;
const ACCEPTED_TYPES = ['image/jpeg', 'image/png', 'image/webp', 'image/gif', 'image/bmp'];

/** The size a picture is drawn at: its longer side at most 2560 px, never enlarged, each side at least 1. */
export function scaledSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, MAX_SIDE / Math.max(width, height, 1));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

async function encode(canvas: HTMLCanvasElement, type: string): Promise<Blob | null> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, QUALITY));
  // A browser without the encoder answers another type (PNG): that is no answer.
  return blob && blob.type === type ? blob : null;
}

/**
 * The picture as it will be sent. A file of another type than an image is refused; a common picture type of
 * at most 2 MiB goes unchanged; anything else is decoded, scaled within 2560 px and encoded as WebP, else
 * JPEG. A file that does not decode still goes unchanged when it is an accepted type within `maxBytes`.
 */
export async function prepareImage(file: Blob, maxBytes: number): Promise<Blob> {
  if (file.type !== '' && !file.type.startsWith('image/')) throw new UploadError('not-an-image');
  const accepted = ACCEPTED_TYPES.includes(file.type);
  if (accepted && file.size <= UNCHANGED_MAX_BYTES) return file;
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    if (accepted && file.size <= maxBytes) return file;
    throw new UploadError(accepted ? 'too-large' : 'not-an-image');
  }
  const size = scaledSize(bitmap.width, bitmap.height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) {
    bitmap.close();
    throw new UploadError('failed');
  }
  context.drawImage(bitmap, 0, 0, size.width, size.height);
  bitmap.close();
  const encoded = (await encode(canvas, 'image/webp')) ?? (await encode(canvas, 'image/jpeg'));
  if (!encoded) throw new UploadError('failed');
  if (encoded.size > maxBytes) throw new UploadError('too-large');
  return encoded;
}

/** The service's refusal as an upload error: its own code when it is one of ours, else "failed". */
function uploadErrorOf(error: unknown): UploadError {
  if (error instanceof UploadError) return error;
  if (error instanceof ByteRequestError) {
    const code = SERVICE_CODES.find((known) => known === error.code) ?? 'failed';
    return new UploadError(code, error.retryIn);
  }
  return new UploadError('failed');
}

/** Uploads `file` for `purpose`; answers the stored upload record, or rejects with an `UploadError`. */
export async function uploadImageFile(file: Blob, purpose: string): Promise<ServiceRecord> {
  const current = await uploadSettings();
  if (!current.enabled) throw new UploadError('uploads-disabled');
  const prepared = await prepareImage(file, current.maxBytes);
  let upload: unknown;
  try {
    upload = await apiClient.uploadImage(prepared, purpose);
  } catch (error) {
    console.error('upload failed', error);
    throw uploadErrorOf(error);
  }
  if (!isRecord(upload) || (typeof upload.id !== 'string' && typeof upload.id !== 'number'))
    throw new UploadError('failed');
  return upload;
}

/** The toast of an upload failure, with the minutes to wait rounded up (one at least; a minute when the service said nothing). */
export function uploadErrorToast(error: unknown): ToastInput {
  const known = error instanceof UploadError ? error : null;
  const code = known?.code ?? 'failed';
  const minutes = Math.max(1, Math.ceil((known?.retryIn ?? 60) / 60));
  return { kind: 'error', key: `uploads.error.${code}`, params: { min: minutes } };
}
