// The banner review page over a fake REST client: numbered loads, the decisions with their reasons, toasts and
// dropped images, a second owner's 409, realtime reloads held back during a review, and the page counter.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { pageCount, setPageCount } from '../../settings/pageCounters';
import { recordToasts, renderPage } from '../pageTestKit';
import { BannersReviewPage } from './BannersReviewPage';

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
  bannerImageUrl: async () => 'blob:banner',
  forgetUploadImage: (id: string) => fake.forgotten.push(id),
}));

const toasts = recordToasts();
const entry = (id: string, fields: object = {}) => ({
  id,
  userId: 'u-' + id,
  userName: 'Tester ' + id,
  userImage: null,
  submittedAt: '2026-12-01T10:00:00.000Z',
  primaryColor: '#5865f2',
  accentColor: 'not-a-colour',
  ...fields,
});
const listBanners = vi.fn();
const reviewBanner = vi.fn();

beforeEach(() => {
  fake.forgotten = [];
  setPageCount('banners', 7);
  listBanners
    .mockReset()
    .mockImplementation(async () => ({ banners: [entry('b1', { currentId: 'old1' })], pending: 1 }));
  reviewBanner.mockReset().mockResolvedValue(undefined);
  fake.api = { listBanners, reviewBanner };
});

const card = (id: string) => within(document.querySelector<HTMLElement>(`[data-banner-entry="${id}"]`)!);
const cardReady = (id: string) =>
  waitFor(() => expect(document.querySelector(`[data-banner-entry="${id}"]`)).not.toBeNull());
const toastKeys = () => toasts.map((toast) => [toast.key, toast.params?.name]);

it('shows the list of the newest load only', async () => {
  let answerFirst!: (value: unknown) => void;
  listBanners.mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)));
  listBanners.mockImplementationOnce(async () => ({ banners: [entry('fresh')], pending: 1 }));
  renderPage(BannersReviewPage);
  window.dispatchEvent(new Event('tolvo:banner-review'));
  await cardReady('fresh');
  answerFirst({ banners: [entry('stale')], pending: 5 });
  await Promise.resolve();
  expect(document.querySelector('[data-banner-entry="stale"]')).toBeNull();
  expect(pageCount('banners')).toBe(1);
  expect(card('fresh').getByText('Sent 1 Dec 2026')).toBeTruthy();
});

describe('a review', () => {
  it('approves the last pending banner: the entry goes, the counter drops to 0, the replaced image is dropped', async () => {
    renderPage(BannersReviewPage);
    await cardReady('b1');
    expect(card('b1').getByText('Replaces their current banner')).toBeTruthy();
    fireEvent.click(card('b1').getByRole('button', { name: 'Approve' }));
    await waitFor(() => expect(document.querySelector('[data-banner-entry="b1"]')).toBeNull());
    expect(reviewBanner).toHaveBeenCalledWith('b1', 'approve', undefined);
    expect(pageCount('banners')).toBe(0);
    expect(fake.forgotten).toEqual(['old1']);
    expect(toastKeys()).toEqual([['settings.banners.approvedToast', 'Tester b1']]);
  });

  it.each([
    ['pending', 'Reject', '  too loud  ', 'too loud', 'settings.banners.rejectedToast', 0],
    ['approved', 'Take down', '   ', undefined, 'settings.banners.removedToast', 1],
  ])(
    'in the %s list, "%s" sends the trimmed reason and drops the image',
    async (filter, label, typed, sent, toast, count) => {
      renderPage(BannersReviewPage);
      await cardReady('b1');
      if (filter === 'approved') {
        fireEvent.click(screen.getByRole('radio', { name: 'Approved' }));
        await waitFor(() => expect(listBanners).toHaveBeenLastCalledWith('approved'));
        await cardReady('b1');
      }
      fireEvent.click(card('b1').getByRole('button', { name: label }));
      fireEvent.input(card('b1').getByPlaceholderText('Reason (optional; the tester sees it)'), {
        target: { value: typed },
      });
      const buttons = card('b1').getAllByRole('button', { name: label });
      fireEvent.click(buttons[buttons.length - 1]);
      await waitFor(() => expect(toastKeys()).toEqual([[toast, 'Tester b1']]));
      expect(reviewBanner).toHaveBeenCalledWith('b1', 'reject', sent);
      expect(fake.forgotten).toEqual(['b1']);
      expect(pageCount('banners')).toBe(count);
    },
  );

  it('shows a second owner the changed toast and a fresh list, the entry kept until then', async () => {
    reviewBanner.mockRejectedValueOnce(new ApiError('changed', 409, 'conflict', null));
    renderPage(BannersReviewPage);
    await cardReady('b1');
    listBanners.mockImplementation(async () => ({ banners: [entry('b2')], pending: 1 }));
    fireEvent.click(card('b1').getByRole('button', { name: 'Approve' }));
    await cardReady('b2');
    expect(toastKeys()).toEqual([['settings.banners.changed', undefined]]);
    expect(document.querySelector('[data-banner-entry="b1"]')).toBeNull();
    expect(pageCount('banners')).toBe(1);
  });

  it('holds a realtime reload back while a review runs; the next event reloads', async () => {
    let finish!: () => void;
    reviewBanner.mockImplementationOnce(() => new Promise<void>((resolve) => (finish = resolve)));
    renderPage(BannersReviewPage);
    await cardReady('b1');
    fireEvent.click(card('b1').getByRole('button', { name: 'Approve' }));
    expect(card('b1').getByRole('button', { name: 'Approve' })).toHaveProperty('disabled', true);
    window.dispatchEvent(new Event('tolvo:banner-review'));
    finish();
    await waitFor(() => expect(document.querySelector('[data-banner-entry="b1"]')).toBeNull());
    expect(listBanners).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('tolvo:banner-review'));
    await waitFor(() => expect(listBanners).toHaveBeenCalledTimes(2));
  });

  it('keeps the reason to 500 characters', async () => {
    renderPage(BannersReviewPage);
    await cardReady('b1');
    fireEvent.click(card('b1').getByRole('button', { name: 'Reject' }));
    const text = card('b1').getByPlaceholderText(
      'Reason (optional; the tester sees it)',
    ) as HTMLTextAreaElement;
    fireEvent.input(text, { target: { value: 'x'.repeat(600) } });
    expect(text.value).toHaveLength(500);
  });
});
