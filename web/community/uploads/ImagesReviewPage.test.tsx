// The uploaded images review over a fake REST client: only the newest load shows, the review toggle under each
// filter, the delete with the totals kept at 0 or more, and "Load more".
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, expect, it, vi } from 'vitest';
import { ConfirmHost } from '../../foundation/feedback';
import { recordToasts, renderPage } from '../pageTestKit';
import { ImagesReviewPage } from './ImagesReviewPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  forgotten: [] as string[],
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../channels/profile/imageCache', () => ({
  uploadImageUrl: async () => 'blob:upload',
  forgetUploadImage: (id: string) => fake.forgotten.push(id),
}));

const toasts = recordToasts();
const upload = (id: string, fields: object = {}) => ({
  id,
  purpose: 'feedback',
  refId: 'f1',
  refTitle: 'Map froze',
  uploaderName: 'Uploader ' + id,
  createdAt: '2026-12-01T10:00:00.000Z',
  reviewedAt: null,
  size: 3000,
  width: 640,
  height: 480,
  ...fields,
});
const page = (uploads: object[], totals: object, hasMore = false) => ({
  uploads,
  hasMore,
  totals,
  enabled: true,
});
const listUploads = vi.fn();
const markUploadsReviewed = vi.fn();
const deleteUpload = vi.fn();

beforeEach(() => {
  fake.forgotten = [];
  listUploads
    .mockReset()
    .mockResolvedValue(page([upload('u1'), upload('u2')], { count: 5, bytes: 9000, unreviewed: 2 }));
  markUploadsReviewed.mockReset().mockResolvedValue({ totals: { count: 5, bytes: 9000, unreviewed: 1 } });
  deleteUpload.mockReset().mockResolvedValue(undefined);
  fake.api = { listUploads, markUploadsReviewed, deleteUpload };
});

const card = (id: string) => within(document.querySelector<HTMLElement>(`[data-upload="${id}"]`)!);
const cardReady = (id: string) =>
  waitFor(() => expect(document.querySelector(`[data-upload="${id}"]`)).not.toBeNull());
const listed = () =>
  [...document.querySelectorAll('[data-upload]')].map((each) => each.getAttribute('data-upload'));

it('shows only the answer of the last of quick filter changes', async () => {
  const answers: ((value: unknown) => void)[] = [];
  listUploads.mockImplementation(() => new Promise((resolve) => answers.push(resolve)));
  renderPage(ImagesReviewPage);
  fireEvent.click(screen.getByRole('radio', { name: 'All · 0' }));
  fireEvent.click(screen.getByRole('radio', { name: 'New · 0' }));
  expect(listUploads.mock.calls).toEqual([
    ['new', undefined],
    ['all', undefined],
    ['new', undefined],
  ]);
  answers[2](page([upload('last')], { count: 1, bytes: 3000, unreviewed: 1 }));
  await cardReady('last');
  answers[1](page([upload('all')], { count: 9, bytes: 1, unreviewed: 9 }));
  answers[0](page([upload('first')], { count: 7, bytes: 1, unreviewed: 7 }));
  await Promise.resolve();
  expect(listed()).toEqual(['last']);
  expect(screen.getByRole('radio', { name: 'New · 1' })).toBeTruthy();
  expect(card('last').getByText('Map froze')).toBeTruthy();
  expect(card('last').getByText('640 × 480', { exact: false })).toBeTruthy();
});

it.each([
  ['New', ['u2'], false],
  ['All', ['u1', 'u2'], true],
])('marking an image viewed under "%s"', async (filter, left, badgeGone) => {
  renderPage(ImagesReviewPage);
  await cardReady('u1');
  if (filter === 'All') {
    fireEvent.click(screen.getByRole('radio', { name: 'All · 5' }));
    await waitFor(() => expect(listUploads).toHaveBeenLastCalledWith('all', undefined));
  }
  fireEvent.click(card('u1').getByRole('button', { name: 'Mark viewed' }));
  await waitFor(() => expect(screen.getByRole('radio', { name: 'New · 1' })).toBeTruthy());
  expect(markUploadsReviewed).toHaveBeenCalledWith({ ids: ['u1'] }, true);
  expect(listed()).toEqual(left);
  if (badgeGone) {
    expect(card('u1').queryByText('New')).toBeNull();
    expect(card('u1').getByRole('button', { name: 'Mark new' })).toBeTruthy();
  }
});

it('deletes a 3,000-byte image from a 2,000-byte total and shows 0 B', async () => {
  listUploads.mockResolvedValue(page([upload('u1')], { count: 1, bytes: 2000, unreviewed: 1 }));
  renderPage(() => (
    <>
      <ImagesReviewPage />
      <ConfirmHost />
    </>
  ));
  await cardReady('u1');
  expect(screen.getByText('2 KB stored')).toBeTruthy();
  fireEvent.click(card('u1').getByRole('button', { name: 'Delete image' }));
  const question = await screen.findByRole('dialog', { name: 'Delete this image?' });
  expect(
    within(question).getByText(
      'It\'s deleted from storage for good, and disappears from the report "Map froze".',
    ),
  ).toBeTruthy();
  fireEvent.click(within(question).getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(listed()).toEqual([]));
  expect(deleteUpload).toHaveBeenCalledWith('u1');
  expect(fake.forgotten).toEqual(['u1']);
  expect(screen.getByText('0 B stored')).toBeTruthy();
  expect(screen.getByRole('radio', { name: 'New · 0' })).toBeTruthy();
  expect(screen.getByRole('radio', { name: 'All · 0' })).toBeTruthy();
  expect(toasts.map((toast) => toast.key)).toEqual(['settings.images.deleted']);
  expect(screen.getByText("You're up to date")).toBeTruthy();
});

it('"Load more" asks for images older than the last one shown and appends them', async () => {
  listUploads.mockResolvedValueOnce(
    page(
      [upload('u1'), upload('u2', { createdAt: '2026-11-30T09:00:00.000Z' })],
      { count: 3, bytes: 1, unreviewed: 3 },
      true,
    ),
  );
  listUploads.mockResolvedValueOnce(
    page([upload('u3', { createdAt: '2026-11-29T09:00:00.000Z' })], { count: 3, bytes: 1, unreviewed: 3 }),
  );
  renderPage(ImagesReviewPage);
  fireEvent.click(await screen.findByRole('button', { name: 'Load more' }));
  await cardReady('u3');
  expect(listUploads).toHaveBeenLastCalledWith('new', '2026-11-30T09:00:00.000Z');
  expect(listed()).toEqual(['u1', 'u2', 'u3']);
  expect(screen.queryByRole('button', { name: 'Load more' })).toBeNull();
});

it('"Mark all as viewed" under "New" closes the viewer and empties the list', async () => {
  markUploadsReviewed.mockResolvedValue({ totals: { count: 5, bytes: 9000, unreviewed: 0 } });
  renderPage(ImagesReviewPage);
  await cardReady('u1');
  fireEvent.click(card('u2').getByRole('button', { name: 'Open image from Uploader u2' }));
  const viewer = await screen.findByRole('dialog', { name: 'Image viewer' });
  expect(within(viewer).getByText('2 of 2')).toBeTruthy();
  expect(within(viewer).getByText(/^Uploader u2 · .+ · Map froze$/)).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Mark all as viewed' }));
  await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Image viewer' })).toBeNull());
  expect(markUploadsReviewed).toHaveBeenCalledWith({ all: true }, true);
  expect(listed()).toEqual([]);
  expect(screen.queryByRole('button', { name: 'Mark all as viewed' })).toBeNull();
});
