import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { onToast, type Toast } from '../../foundation/feedback';
import { imageAttachments, type StoredUpload } from './imageAttachments';
import { fakeUploads, imageFile, settled, stubObjectUrls } from './uploadsTestKit';

let toasts: Toast[];
let stopToasts: () => void;
let revoked: string[];
beforeEach(() => {
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  revoked = stubObjectUrls();
});
afterEach(() => {
  stopToasts();
  vi.restoreAllMocks();
});

/** A list owned by a root the test disposes, as a form would go away. */
async function listOf(existing: StoredUpload[] = [], maxPerItem = 3) {
  const fake = fakeUploads(maxPerItem);
  const { images, dispose } = createRoot((dispose) => ({
    images: imageAttachments('feedback', existing, fake.functions),
    dispose,
  }));
  await settled();
  return { images, dispose, fake };
}

describe('imageAttachments', () => {
  it('takes only the free places and says how many are allowed', async () => {
    const { images, fake } = await listOf([{ id: 'k1' }, { id: 'k2' }]);
    images.add([imageFile('a.png'), imageFile('b.png'), imageFile('c.png')]);
    expect(fake.pending).toHaveLength(1);
    expect(fake.pending[0].purpose).toBe('feedback');
    expect(toasts).toEqual([expect.objectContaining({ key: 'uploads.tooMany', params: { max: 3 } })]);
    expect(images.uploading()).toBe(true);
    fake.finish(0, 'n1');
    await settled();
    expect(images.ids()).toEqual(['k1', 'k2', 'n1']);
    expect(images.uploading()).toBe(false);
  });

  it('deletes an upload that arrives after its tile was removed, and shows nothing for it', async () => {
    const { images, fake } = await listOf();
    images.add([imageFile('a.png'), imageFile('b.png')]);
    const [first, second] = images.items();
    images.remove(first.key);
    images.remove(second.key);
    expect(revoked).toEqual(['blob:1', 'blob:2']);
    fake.finish(0, 'late');
    fake.fail(1, 'too-large');
    await settled();
    expect(images.items()).toEqual([]);
    expect(fake.removed).toEqual(['late']);
    expect(toasts).toEqual([]);
  });

  it('when its owner goes away deletes the unsent uploads, also one still on its way, never kept ones', async () => {
    const { images, dispose, fake } = await listOf([{ id: 'kept' }]);
    images.add([imageFile('a.png'), imageFile('b.png')]);
    fake.finish(0, 'n1');
    await settled();
    dispose();
    expect(fake.removed).toEqual(['n1']);
    fake.finish(1, 'n2');
    await settled();
    expect(fake.removed).toEqual(['n1', 'n2']);
    expect(revoked).toEqual(['blob:1', 'blob:2']);
  });

  it('after a reset deletes nothing, as the uploads were sent', async () => {
    const { images, dispose, fake } = await listOf();
    images.add([imageFile('a.png')]);
    fake.finish(0, 'n1');
    await settled();
    images.reset();
    dispose();
    expect(fake.removed).toEqual([]);
    expect(images.items()).toEqual([]);
  });

  it('marks a failed upload with its code and toast, and keeps the others going', async () => {
    const { images, fake } = await listOf();
    images.add([imageFile('a.png'), imageFile('b.png')]);
    fake.fail(0, 'rate-limited');
    fake.finish(1, 'n2');
    await settled();
    expect(images.items().map((item) => [item.status, item.error, item.retryIn])).toEqual([
      ['error', 'rate-limited', 90],
      ['done', undefined, undefined],
    ]);
    expect(toasts).toEqual([
      expect.objectContaining({ kind: 'error', key: 'uploads.error.rate-limited', params: { min: 2 } }),
    ]);
    expect(images.ids()).toEqual(['n2']);
  });

  it('marks the uploads the service no longer holds as expired', async () => {
    const { images } = await listOf([{ id: 'k1' }, { id: 'k2' }]);
    const gone = new ApiError('gone', 409, 'attachments-gone', { code: 'attachments-gone', missing: ['k2'] });
    expect(images.takeSendError(new ApiError('no', 500, undefined, null))).toBe(false);
    expect(images.takeSendError(gone)).toBe(true);
    expect(images.items().map((item) => [item.status, item.error, item.upload?.id])).toEqual([
      ['done', undefined, 'k1'],
      ['error', 'expired', undefined],
    ]);
    expect(images.ids()).toEqual(['k1']);
    expect(toasts).toEqual([expect.objectContaining({ kind: 'error', key: 'uploads.goneOnSend' })]);
  });

  it.each([
    { change: 'nothing', act: () => {}, changed: false },
    { change: 'one removed', act: (images: Images) => images.remove(images.items()[0].key), changed: true },
    { change: 'one added', act: (images: Images) => images.add([imageFile('c.png')]), changed: true },
  ])('counts the screenshots as changed after $change', async ({ act, changed }) => {
    const { images } = await listOf([{ id: 'k1' }, { id: 'k2' }]);
    act(images);
    expect(images.changed()).toBe(changed);
  });

  it('takes pasted images only while enabled', async () => {
    const paste = (files: File[]) => {
      const event = new Event('paste', { cancelable: true }) as ClipboardEvent;
      Object.defineProperty(event, 'clipboardData', { value: { files } });
      return event;
    };
    const { images, fake } = await listOf();
    expect(images.takePaste(paste([new File(['x'], 'a.txt', { type: 'text/plain' })]))).toBe(false);
    const event = paste([imageFile('shot.png')]);
    expect(images.takePaste(event)).toBe(true);
    expect(event.defaultPrevented).toBe(true);
    expect(fake.pending).toHaveLength(1);

    const { images: closed } = await listOf([], 0);
    expect(closed.enabled()).toBe(false);
    expect(closed.takePaste(paste([imageFile('shot.png')]))).toBe(false);
  });
});

type Images = ReturnType<typeof imageAttachments>;
