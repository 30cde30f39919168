// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type * as Client from '../../foundation/api/apiClient';

afterEach(() => vi.restoreAllMocks());

// The settings are asked for once per page: each test loads the module afresh.
let upload: typeof import('./imageUpload');
let apiClient: typeof Client.apiClient;
let ByteRequestError: typeof Client.ByteRequestError;
beforeEach(async () => {
  vi.resetModules();
  upload = await import('./imageUpload');
  ({ apiClient, ByteRequestError } = await import('../../foundation/api/apiClient'));
});

const settings = { enabled: true, maxBytes: 5_000_000, purposes: { banner: { maxPerItem: 1 } } };
const png = (size: number) => new Blob([new Uint8Array(size)], { type: 'image/png' });

describe('preparing an image', () => {
  it.each([
    ['a text file', new Blob(['hi'], { type: 'text/plain' })],
    ['a PDF', new Blob(['%PDF'], { type: 'application/pdf' })],
  ])('refuses %s as not an image', async (_name, file) => {
    await expect(upload.prepareImage(file, 10_000_000)).rejects.toMatchObject({ code: 'not-an-image' });
  });

  it('sends a common picture type of at most 2 MiB unchanged', async () => {
    const file = png(upload.UNCHANGED_MAX_BYTES);
    expect(await upload.prepareImage(file, 10)).toBe(file);
  });

  it.each([
    ['an accepted type within maxBytes goes unchanged', 'image/png', 3_000_000, 4_000_000, null],
    ['an accepted type above maxBytes is too large', 'image/png', 3_000_000, 2_500_000, 'too-large'],
    ['another image type is not an image', 'image/x-icon', 100, 4_000_000, 'not-an-image'],
  ])('a file that does not decode: %s', async (_name, type, size, maxBytes, code) => {
    vi.stubGlobal('createImageBitmap', () => Promise.reject(new Error('undecodable')));
    const file = new Blob([new Uint8Array(size)], { type });
    const prepared = upload.prepareImage(file, maxBytes);
    if (code === null) expect(await prepared).toBe(file);
    else await expect(prepared).rejects.toMatchObject({ code });
    vi.unstubAllGlobals();
  });

  it.each([
    [5000, 1000, { width: 2560, height: 512 }],
    [1000, 5000, { width: 512, height: 2560 }],
    [800, 600, { width: 800, height: 600 }],
    [100_000, 10, { width: 2560, height: 1 }],
  ])('scales %ix%i within 2560 px', (width, height, size) =>
    expect(upload.scaledSize(width, height)).toEqual(size),
  );
});

describe('uploading', () => {
  it('asks for the settings once and refuses while uploads are off', async () => {
    const config = vi.spyOn(apiClient, 'uploadsConfig').mockResolvedValue({ ...settings, enabled: false });
    await expect(upload.uploadImageFile(png(10), 'banner')).rejects.toMatchObject({
      code: 'uploads-disabled',
    });
    await upload.uploadSettings();
    expect(config).toHaveBeenCalledTimes(1);
  });

  it('answers disabled settings after a failure and asks again next time', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const config = vi
      .spyOn(apiClient, 'uploadsConfig')
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue(settings);
    expect(await upload.uploadSettings()).toEqual({ enabled: false, maxBytes: 0, purposes: {} });
    expect(console.error).toHaveBeenCalledWith('Failed to load the upload settings', expect.any(Error));
    expect(await upload.uploadSettings()).toEqual(settings);
    expect(config).toHaveBeenCalledTimes(2);
  });

  it.each([
    [
      'a known code with its wait',
      () => new ByteRequestError('rate-limited', 429, 'rate-limited', 125),
      'rate-limited',
      125,
    ],
    ['an unknown code', () => new ByteRequestError('boom', 500, 'boom', undefined), 'failed', undefined],
    ['a network failure', () => new TypeError('Failed to fetch'), 'failed', undefined],
  ])('turns %s into an upload error', async (_name, thrown, code, retryIn) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(apiClient, 'uploadsConfig').mockResolvedValue(settings);
    vi.spyOn(apiClient, 'uploadImage').mockRejectedValue(thrown());
    await expect(upload.uploadImageFile(png(10), 'banner')).rejects.toMatchObject({ code, retryIn });
  });

  it('sends the prepared picture and fails an answer without an id', async () => {
    vi.spyOn(apiClient, 'uploadsConfig').mockResolvedValue(settings);
    const send = vi.spyOn(apiClient, 'uploadImage').mockResolvedValueOnce({ id: 'up1', status: 'pending' });
    const file = png(10);
    expect(await upload.uploadImageFile(file, 'banner')).toEqual({ id: 'up1', status: 'pending' });
    expect(send).toHaveBeenCalledWith(file, 'banner');
    send.mockResolvedValueOnce({ status: 'pending' } as never);
    await expect(upload.uploadImageFile(file, 'banner')).rejects.toMatchObject({ code: 'failed' });
  });

  it.each([
    [
      'with a wait of 125 s',
      () => new upload.UploadError('rate-limited', 125),
      'uploads.error.rate-limited',
      3,
    ],
    ['without a wait', () => new upload.UploadError('storage-full'), 'uploads.error.storage-full', 1],
    ['with a short wait', () => new upload.UploadError('rate-limited', 5), 'uploads.error.rate-limited', 1],
    ['for any other error', () => new Error('x'), 'uploads.error.failed', 1],
  ])('toasts an error %s', (_name, error, key, min) =>
    expect(upload.uploadErrorToast(error())).toEqual({ kind: 'error', key, params: { min } }),
  );
});
