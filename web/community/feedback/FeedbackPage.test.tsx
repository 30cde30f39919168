// The feedback page over a fake REST client and fake uploads: the send rules and body, the categories a reporter
// is offered, the own list with its edit window, the edit's body, the failures and the removal.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { recordToasts, renderPage } from '../pageTestKit';
import { fakeUploads, imageFile, settled, stubObjectUrls } from '../uploads/uploadsTestKit';
import { FeedbackPage } from './FeedbackPage';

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
vi.mock('../../channels/profile/imageCache', () => ({
  uploadImageUrl: async (id: string) => `blob:stored-${id}`,
}));
vi.mock('../../foundation/identity', async (actual) => ({
  ...(await actual<object>()),
  appVersion: async () => '4.2.0',
}));
vi.mock('../../map/MapBaseLayer', async (actual) => ({
  ...(await actual<object>()),
  MapBaseLayer: () => null,
}));

const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => toast.key);
const NOW = Date.now();

const report = (fields: Record<string, unknown> = {}) => ({
  id: 'r1',
  kind: 'bug',
  title: 'Map froze',
  message: 'It froze when I zoomed in.',
  category: 'map',
  status: 'open',
  createdAt: new Date(NOW - 60_000).toISOString(),
  editedAt: null,
  editableUntil: new Date(NOW + 10 * 60_000).toISOString(),
  attachments: [],
  location: null,
  reply: null,
  ...fields,
});

let listed: ReturnType<typeof report>[];
beforeEach(() => {
  stubObjectUrls();
  fake.uploads = fakeUploads(3);
  listed = [];
  fake.api = {
    myFeedback: vi.fn(async () => ({ reports: listed })),
    sendFeedback: vi.fn(async (body: Record<string, unknown>) => ({
      report: report({ id: 'new', ...body }),
    })),
    editMyFeedback: vi.fn(async (id: string, body: Record<string, unknown>) => ({
      report: report({ id, ...body }),
    })),
    deleteMyFeedback: vi.fn(async () => undefined),
    deleteUpload: vi.fn((id: string) => fake.uploads.functions.remove(id)),
  };
});
afterEach(() => {
  vi.useRealTimers();
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
});

async function mountPage() {
  renderPage(FeedbackPage);
  await settled();
  await waitFor(() => expect(fake.api.myFeedback).toHaveBeenCalled());
}

const sendButton = () => screen.getByRole('button', { name: /Send report|Uploading images…|Sending…/ });
const titleInput = () => screen.getByLabelText('In one line') as HTMLInputElement;
const messageArea = () => screen.getByLabelText('What happened?') as HTMLTextAreaElement;
const type = (field: HTMLElement, text: string) => fireEvent.input(field, { target: { value: text } });
const chip = (name: string) => screen.queryByRole('button', { name });
const sentBody = () => (fake.api.sendFeedback as ReturnType<typeof vi.fn>).mock.calls[0][0];
const savedBody = () => (fake.api.editMyFeedback as ReturnType<typeof vi.fn>).mock.calls[0][1];
const pick = (files: File[], within: ParentNode = document) =>
  fireEvent.change(within.querySelector('[data-attachment-picker]')!, { target: { files } });

// Clicks the map spot picker at a map point: the panel of 400 × 224 pixels shows the whole map, its square 88 pixels in.
function clickMap(x: number, y: number) {
  const z = 224 / 5355;
  const panel = screen.getByRole('group', { name: 'Spot on the map' });
  const at = { clientX: 88 + x * z, clientY: y * z, pointerId: 1, button: 0, bubbles: true };
  fireEvent(panel, new PointerEvent('pointerdown', at));
  fireEvent(panel, new PointerEvent('pointerup', at));
}

async function fillIn(title = 'Map froze', message = 'It froze when I zoomed in.') {
  await mountPage();
  type(titleInput(), title);
  type(messageArea(), message);
}

describe('sending a report', () => {
  it.each([
    { title: 'Froze', message: '  123456789  ', enabled: false },
    { title: 'Froze', message: '1234567890', enabled: true },
    { title: '   ', message: 'long enough message', enabled: false },
  ])('with title "$title" and message "$message" the button is enabled: $enabled', async (fields) => {
    await fillIn(fields.title, fields.message);
    expect((sendButton() as HTMLButtonElement).disabled).toBe(!fields.enabled);
  });

  it('keeps the first 2,000 characters of a longer paste', async () => {
    await fillIn('Froze', 'x'.repeat(2500));
    expect(messageArea().value).toBe('x'.repeat(2000));
    expect(screen.getByText('2000/2000')).toBeInTheDocument();
  });

  it.each([
    { place: 'a browser', desktop: false, gps: false },
    { place: 'the desktop host', desktop: true, gps: true },
  ])('offers GPS in $place: $gps, and never Performance', async ({ desktop, gps }) => {
    if (desktop) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
    await mountPage();
    expect(chip('Voice')).not.toBeNull();
    expect(chip('GPS') !== null).toBe(gps);
    expect(chip('Performance')).toBeNull();
  });

  it.each([
    { last: 'GPS', location: { x: 100, y: 200.5 }, area: 'gps' },
    { last: 'Map', location: undefined, area: 'map' },
  ])(
    'sends the marked spot only while GPS stays chosen (last chip $last)',
    async ({ last, location, area }) => {
      Object.assign(window, { __NIMBRA_INTERNALS__: {} });
      vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(400);
      await fillIn();
      fireEvent.click(chip('GPS')!);
      clickMap(100, 200.5);
      expect(screen.getByText('Spot marked. Click somewhere else to move it.')).toBeInTheDocument();
      if (last !== 'GPS') fireEvent.click(chip(last)!);
      fireEvent.click(sendButton());
      await waitFor(() => expect(fake.api.sendFeedback).toHaveBeenCalled());
      expect(sentBody().location).toEqual(location);
      expect(sentBody().area).toBe(area);
    },
  );

  it('waits for the screenshots, sends their ids, lists the report and empties the form', async () => {
    await fillIn(' Map froze ', ' It froze when I zoomed in. ');
    pick([imageFile('a.png'), imageFile('b.png')]);
    expect(sendButton()).toHaveTextContent('Uploading images…');
    expect((sendButton() as HTMLButtonElement).disabled).toBe(true);
    fake.uploads.finish(0, 'u1');
    fake.uploads.finish(1, 'u2');
    await settled();
    fireEvent.click(sendButton());
    await waitFor(() => expect(toastKeys()).toContain('settings.feedback.sent'));
    expect(sentBody()).toMatchObject({
      kind: 'bug',
      title: 'Map froze',
      message: 'It froze when I zoomed in.',
      attachments: ['u1', 'u2'],
      appVersion: '4.2.0',
      platform: expect.any(String),
    });
    expect(sentBody()).not.toHaveProperty('area');
    expect(titleInput().value).toBe('');
    expect(document.querySelectorAll('[data-attachment-field] [data-attachment]')).toHaveLength(0);
    const listedReport = within(document.querySelector<HTMLElement>('[data-report="new"]')!);
    expect(listedReport.getByText('Map froze')).toBeInTheDocument();
    expect(fake.uploads.removed).toEqual([]);
  });

  it.each([
    { answer: new ApiError('busy', 429, 'cooldown', null), toast: 'settings.feedback.cooldown' },
    { answer: new ApiError('down', 500, undefined, null), toast: 'settings.feedback.failed' },
    {
      answer: new ApiError('gone', 409, 'attachments-gone', { code: 'attachments-gone', missing: ['u1'] }),
      toast: 'uploads.goneOnSend',
    },
  ])('keeps the form after a refusal and shows $toast', async ({ answer, toast }) => {
    fake.api.sendFeedback = vi.fn(async () => Promise.reject(answer));
    await fillIn();
    pick([imageFile('a.png')]);
    fake.uploads.finish(0, 'u1');
    await settled();
    fireEvent.click(sendButton());
    await waitFor(() => expect(toastKeys()).toEqual([toast]));
    expect(titleInput().value).toBe('Map froze');
    const tiles = [...document.querySelectorAll<HTMLElement>('[data-attachment]')];
    expect(tiles.map((tile) => tile.dataset.attachment)).toEqual([
      toast === 'uploads.goneOnSend' ? 'error' : 'done',
    ]);
  });
});

describe('the own reports', () => {
  it('lists a report without a title by its first line, once, and draws texts from the service as text', async () => {
    listed = [
      report({ id: 'a', title: null, message: `${'y'.repeat(90)}\nsecond line` }),
      report({
        id: 'b',
        title: '<img src=x onerror=alert(1)>',
        reply: '<b>Fixed</b>',
        editedAt: new Date(NOW).toISOString(),
      }),
    ];
    await mountPage();
    const untitled = within(await waitFor(() => document.querySelector<HTMLElement>('[data-report="a"]')!));
    expect(untitled.getByText('y'.repeat(80))).toBeInTheDocument();
    expect(untitled.queryByText(/second line/)).toBeNull();
    const titled = within(document.querySelector<HTMLElement>('[data-report="b"]')!);
    expect(titled.getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
    expect(titled.getByText('<b>Fixed</b>')).toBeInTheDocument();
    expect(titled.getByText(/edited/)).toBeInTheDocument();
    expect(document.querySelector('[data-report="b"] b, [data-report="b"] img[src="x"]')).toBeNull();
  });

  it('loses the edit button within 15 s of the window closing', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    vi.setSystemTime(NOW);
    listed = [report({ editableUntil: new Date(NOW + 70_000).toISOString() })];
    await mountPage();
    await screen.findByRole('button', { name: 'Edit (2 min left)' });
    vi.advanceTimersByTime(15_000);
    expect(screen.getByRole('button', { name: 'Edit (1 min left)' })).toBeInTheDocument();
    vi.advanceTimersByTime(60_000);
    expect(screen.queryByRole('button', { name: /^Edit/ })).toBeNull();
  });

  it('closes the edit form when a late save is refused', async () => {
    listed = [report()];
    fake.api.editMyFeedback = vi.fn(async () =>
      Promise.reject(new ApiError('late', 403, 'edit-window-closed', null)),
    );
    await mountPage();
    fireEvent.click(await screen.findByRole('button', { name: /^Edit/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(toastKeys()).toEqual(['settings.feedback.editWindowClosed']));
    expect(document.querySelector('[data-report-edit]')).toBeNull();
  });

  it.each([
    { change: 'nothing', act: () => {}, attachments: undefined },
    {
      change: 'the first screenshot removed',
      act: () => fireEvent.click(screen.getAllByRole('button', { name: 'Remove image' })[0]),
      attachments: ['k2'],
    },
  ])('sends attachments after $change: $attachments', async ({ act, attachments }) => {
    listed = [
      report({ attachments: [{ id: 'k1' }, { id: 'k2' }], category: 'gps', location: { x: 1, y: 2 } }),
    ];
    await mountPage();
    fireEvent.click(await screen.findByRole('button', { name: /^Edit/ }));
    await settled();
    act();
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(toastKeys()).toEqual(['settings.feedback.editSaved']));
    expect(savedBody().attachments).toEqual(attachments);
    expect(savedBody()).not.toHaveProperty('location');
    expect(fake.uploads.removed).toEqual([]);
  });

  it('sends a moved spot, and only that', async () => {
    Object.assign(window, { __NIMBRA_INTERNALS__: {} });
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(400);
    listed = [report({ category: 'gps', location: { x: 2600, y: 2700 } })];
    await mountPage();
    fireEvent.click(await screen.findByRole('button', { name: /^Edit/ }));
    // Opened on the spot at zoom 0.6: the panel's centre (200, 112) is the spot.
    const panel = screen.getByRole('group', { name: 'Spot on the map' });
    const at = { clientX: 200 + 60, clientY: 112 - 30, pointerId: 1, button: 0, bubbles: true };
    fireEvent(panel, new PointerEvent('pointerdown', at));
    fireEvent(panel, new PointerEvent('pointerup', at));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(toastKeys()).toEqual(['settings.feedback.editSaved']));
    expect(savedBody().location).toEqual({ x: 2700, y: 2650 });
    expect(savedBody()).not.toHaveProperty('attachments');
  });

  it('deletes the unsent screenshots of a cancelled edit, never the kept ones', async () => {
    listed = [report({ attachments: [{ id: 'k1' }] })];
    await mountPage();
    fireEvent.click(await screen.findByRole('button', { name: /^Edit/ }));
    await settled();
    pick([imageFile('a.png'), imageFile('b.png')], document.querySelector('[data-report-edit]')!);
    fake.uploads.finish(0, 'n1');
    fake.uploads.finish(1, 'n2');
    await settled();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(fake.uploads.removed).toEqual(['n1', 'n2']);
  });

  it('removes a report after the confirmation, and reloads on an update', async () => {
    listed = [report()];
    await mountPage();
    fireEvent.click(await screen.findByRole('button', { name: 'Remove report' }));
    expect(pendingConfirm()).toMatchObject({ params: { title: 'Map froze' }, danger: true });
    resolveConfirm(true);
    await waitFor(() => expect(toastKeys()).toEqual(['settings.feedback.removed']));
    expect(fake.api.deleteMyFeedback).toHaveBeenCalledWith('r1');
    expect(document.querySelector('[data-report]')).toBeNull();

    listed = [report({ id: 'r2', title: 'Another one' })];
    window.dispatchEvent(new Event('tolvo:feedback-updated'));
    await screen.findByText('Another one');
  });
});
