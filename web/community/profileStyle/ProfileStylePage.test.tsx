// The profile style page over a fake REST client: the not-member panel, one request per pause in the changes,
// the colours kept through "Prism", a failed save sent again, the flush on close, and the banner's failures.
import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NAME_COLOR_PAIRS } from '../../channels/profile/nameStyle';
import { UploadError } from '../../channels/profile/imageUpload';
import { ApiError } from '../../foundation/api/errors';
import { recordToasts, renderPage } from '../pageTestKit';
import { ProfileStylePage } from './ProfileStylePage';
import { SAVE_DELAY_MS } from './styleSaver';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  upload: (async () => ({ id: 'up-1' })) as (file: Blob, purpose: string) => Promise<unknown>,
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../foundation/auth/authSession', () => ({
  authHeaders: () => ({}),
  authClient: { getSession: async () => ({ data: { user: { id: 'u1', name: 'Ada', image: null } } }) },
}));
vi.mock('../../channels/profile/imageUpload', async (actual) => ({
  ...(await actual<object>()),
  uploadSettings: async () => ({ enabled: true, maxBytes: 1 << 23, purposes: { banner: {} } }),
  uploadImageFile: (file: Blob, purpose: string) => fake.upload(file, purpose),
}));
vi.mock('./bannerImage', () => ({
  bannerFile: async () => new File(['x'], 'banner.webp', { type: 'image/webp' }),
}));

const toasts = recordToasts();
const [first, second] = NAME_COLOR_PAIRS[0];
let stored: Record<string, unknown>;
const setProfileStyle = vi.fn();

beforeEach(() => {
  stored = { name: null, primaryColor: null, accentColor: null, bannerId: null, pendingBannerId: null };
  setProfileStyle.mockReset().mockImplementation(async () => ({ style: stored }));
  fake.api = {
    profileStyle: vi.fn(async () => ({ style: stored })),
    setProfileStyle,
    userInfo: vi.fn(async () => ({ profile: { name: 'Ada Lane' }, badges: [] })),
    submitBanner: vi.fn(async () => ({ style: { ...stored, pendingBannerId: 'up-1' } })),
    removeBanner: vi.fn(async () => ({ style: stored })),
    fetchUploadImage: vi.fn(async () => new Blob(['webp'], { type: 'image/webp' })),
  };
  fake.upload = async () => ({ id: 'up-1' });
});
afterEach(() => vi.useRealTimers());

async function mountReady() {
  const view = renderPage(ProfileStylePage);
  await screen.findByText('Name style');
  vi.useFakeTimers();
  return view;
}
const effectTile = (effect: string) => document.querySelector<HTMLElement>(`[data-effect="${effect}"]`)!;
const toastKeys = () => toasts.map((toast) => toast.key);

it.each([
  [
    'a member who is not a tester',
    new ApiError('forbidden', 403, 'forbidden', null),
    'Only beta testers can customize their profile',
  ],
  ['any other failure', new ApiError('down', 500, undefined, null), 'Error'],
])('shows %s the fitting panel', async (_case, error, text) => {
  fake.api.profileStyle = vi.fn(async () => Promise.reject(error));
  renderPage(ProfileStylePage);
  await screen.findByText(text);
  expect(screen.queryByText('Name style')).toBeNull();
});

describe('saving', () => {
  it('patches "Neon" and the first preset pair in one request', async () => {
    await mountReady();
    fireEvent.click(effectTile('neon'));
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(setProfileStyle.mock.calls).toEqual([
      [{ nameEffect: 'neon', nameColor1: first, nameColor2: second }],
    ]);
  });

  it('sends three colour changes within 600 ms as one request with the last value', async () => {
    await mountReady();
    const primary = screen.getByLabelText('Primary') as HTMLInputElement;
    for (const colour of ['#111111', '#222222', '#AABBCC']) {
      fireEvent.input(primary, { target: { value: colour } });
      await vi.advanceTimersByTimeAsync(150);
    }
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(setProfileStyle.mock.calls).toEqual([[{ primaryColor: '#aabbcc' }]]);
  });

  it('hides the colour fields for "Prism" and brings the stored colours back with another effect', async () => {
    stored.name = { effect: 'gradient', color1: '#ef4444', color2: '#a855f7' };
    await mountReady();
    fireEvent.click(effectTile('prism'));
    expect(screen.queryByLabelText('First color')).toBeNull();
    expect(screen.getByText('Prism always uses its own rainbow colors.')).toBeTruthy();
    fireEvent.click(effectTile('pop'));
    expect((screen.getByLabelText('First color') as HTMLInputElement).value).toBe('#ef4444');
  });

  it('sends a failed save again with the next change, and what waits when the page closes', async () => {
    const view = await mountReady();
    setProfileStyle.mockRejectedValueOnce(new ApiError('down', 500, undefined, null));
    fireEvent.click(document.querySelector('[data-font="pixel"]')!);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(toastKeys()).toEqual(['settings.profileStyle.failed']);
    fireEvent.click(effectTile('prism'));
    view.unmount();
    await vi.advanceTimersByTimeAsync(0);
    expect(setProfileStyle.mock.calls).toEqual([
      [{ nameFont: 'pixel' }],
      [{ nameFont: 'pixel', nameEffect: 'prism' }],
    ]);
  });
});

describe('the banner', () => {
  const choose = (file: File) => {
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    fireEvent.change(input);
  };
  const picture = new File(['png'], 'me.png', { type: 'image/png' });

  /** Opens the page, picks a 3,000 × 1,000 picture and presses "Send for review" once it decoded. */
  async function pickAndSend() {
    vi.stubGlobal('createImageBitmap', async () => ({ width: 3000, height: 1000, close: () => {} }));
    renderPage(ProfileStylePage);
    await screen.findByText('Name style');
    choose(picture);
    const send = await screen.findByRole('button', { name: 'Send for review' });
    await waitFor(() => expect(send).toHaveProperty('disabled', false));
    fireEvent.click(send);
  }

  beforeEach(() => {
    URL.createObjectURL = vi.fn(() => 'blob:preview');
    URL.revokeObjectURL = vi.fn();
  });

  it('says in the frame that a file which does not decode is no image', async () => {
    vi.stubGlobal('createImageBitmap', async () =>
      Promise.reject(new DOMException('bad', 'InvalidStateError')),
    );
    renderPage(ProfileStylePage);
    await screen.findByText('Name style');
    choose(picture);
    const frame = document.querySelector('[data-crop-frame]')!;
    await waitFor(() => expect(frame.textContent).toContain("That file isn't an image we can read"));
    expect(screen.getByRole('button', { name: 'Send for review' })).toHaveProperty('disabled', true);
    vi.unstubAllGlobals();
  });

  it.each([
    [
      'a service refusal of the upload id',
      () => Promise.reject(new ApiError('gone', 409, undefined, null)),
      'settings.profileStyle.gone',
    ],
    ['a refused upload', () => Promise.reject(new UploadError('storage-full')), 'uploads.error.storage-full'],
  ])('keeps the cropper open after %s', async (_case, submit, key) => {
    fake.api.submitBanner = vi.fn(submit);
    if (key.startsWith('uploads.')) fake.upload = submit;
    await pickAndSend();
    await waitFor(() => expect(toastKeys()).toEqual([key]));
    expect(document.querySelector('[data-banner-cropper]')).not.toBeNull();
    vi.unstubAllGlobals();
  });

  it('sends the crop with purpose "banner" and shows the pending banner', async () => {
    const purposes: string[] = [];
    fake.upload = async (_file, purpose) => (purposes.push(purpose), { id: 'up-1' });
    stored.pendingAt = '2026-12-01T10:00:00.000Z';
    await pickAndSend();
    await waitFor(() => expect(toastKeys()).toEqual(['settings.profileStyle.sent']));
    expect(purposes).toEqual(['banner']);
    expect(fake.api.submitBanner).toHaveBeenCalledWith('up-1');
    expect(document.querySelector('[data-banner-cropper]')).toBeNull();
    expect(document.querySelector('[data-banner-pending]')!.textContent).toContain(
      'Waiting for approval since',
    );
    vi.unstubAllGlobals();
  });
});
