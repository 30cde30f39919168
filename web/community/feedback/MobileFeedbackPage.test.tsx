// The phone's feedback form over a fake REST client: the send rule, the phone's platform and no map spot in the
// body, the categories offered, the refusals' toasts, and the own reports without editing or removal.
import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { beforeEach, expect, it, vi } from 'vitest';
import { recordToasts, renderPage } from '../pageTestKit';
import { fakeUploads, settled, stubObjectUrls } from '../uploads/uploadsTestKit';
import { hostPlatform } from '../../platform/platform';
import { ApiError } from '../../foundation/api/errors';
import { MobileFeedbackPage } from './MobileFeedbackPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  uploads: null as unknown as ReturnType<typeof fakeUploads>,
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../channels/profile/imageUpload', async (actual) => ({
  ...(await actual<object>()),
  uploadSettings: () => fake.uploads.functions.settings(),
  uploadImageFile: (file: Blob, purpose: string) => fake.uploads.functions.upload(file, purpose),
}));
vi.mock('../../foundation/identity', async (actual) => ({
  ...(await actual<object>()),
  appVersion: async () => '4.2.0',
}));

const toasts = recordToasts();

const report = (fields: Record<string, unknown> = {}) => ({
  id: 'r1',
  kind: 'bug',
  title: 'Map froze',
  message: 'It froze when I zoomed in.',
  category: 'map',
  status: 'open',
  createdAt: new Date().toISOString(),
  editedAt: null,
  editableUntil: new Date(Date.now() + 600_000).toISOString(),
  attachments: [],
  location: null,
  reply: 'Thanks, <b>fixed</b>',
  ...fields,
});

beforeEach(() => {
  stubObjectUrls();
  fake.uploads = fakeUploads(3);
  fake.api = {
    myFeedback: vi.fn(async () => ({ reports: [report()] })),
    sendFeedback: vi.fn(async (body: Record<string, unknown>) => ({
      report: report({ id: 'new', ...body }),
    })),
  };
});

const sendButton = () => screen.getByRole('button', { name: 'Send report' });
const type = (label: string, text: string) =>
  fireEvent.input(screen.getByLabelText(label), { target: { value: text } });

async function mount() {
  renderPage(MobileFeedbackPage);
  await settled();
  await waitFor(() => expect(document.querySelector('[data-report="r1"]')).not.toBeNull());
}

it('sends once there is a title and ten characters, as the phone, and lists the report first', async () => {
  await mount();
  const categories = screen.getByRole('group', { name: 'Which part of the app?' });
  const offered = [...categories.querySelectorAll('button')].map((chip) => chip.textContent);
  expect(offered).toContain('Map');
  expect(offered).not.toContain('GPS');
  expect(offered).not.toContain('Performance');
  expect(sendButton()).toBeDisabled();
  type('In one line', 'Map froze');
  type('What happened?', '   short    ');
  expect(sendButton()).toBeDisabled();
  type('What happened?', ' It froze when I zoomed in. ');
  expect(sendButton()).toBeEnabled();
  fireEvent.click(sendButton());
  await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.feedback.sent']));
  expect(fake.api.sendFeedback).toHaveBeenCalledWith({
    kind: 'bug',
    title: 'Map froze',
    message: 'It froze when I zoomed in.',
    appVersion: '4.2.0',
    platform: 'web-mobile/' + hostPlatform(),
  });
  const listed = [...document.querySelectorAll<HTMLElement>('[data-report]')].map(
    (item) => item.dataset.report,
  );
  expect(listed).toEqual(['new', 'r1']);
  expect((screen.getByLabelText('In one line') as HTMLInputElement).value).toBe('');
});

it.each([
  [429, 'settings.feedback.cooldown'],
  [500, 'settings.feedback.failed'],
])('keeps the form after a %i and toasts %s', async (status, key) => {
  fake.api.sendFeedback = vi.fn(async () => Promise.reject(new ApiError('refused', status, undefined, null)));
  await mount();
  type('In one line', 'Map froze');
  type('What happened?', 'It froze when I zoomed in.');
  fireEvent.click(sendButton());
  await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual([key]));
  expect((screen.getByLabelText('In one line') as HTMLInputElement).value).toBe('Map froze');
});

it('shows the own reports read-only, the reply as text, and reloads on an update', async () => {
  await mount();
  const own = document.querySelector('[data-report="r1"]')!;
  expect(own.querySelectorAll('button[title]')).toHaveLength(0);
  expect(own.textContent).toContain('Thanks, <b>fixed</b>');
  window.dispatchEvent(new Event('tolvo:feedback-updated'));
  await waitFor(() => expect(fake.api.myFeedback).toHaveBeenCalledTimes(2));
});
