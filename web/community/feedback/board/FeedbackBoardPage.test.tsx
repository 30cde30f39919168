// The staff board over a fake REST client: drag and drop between columns with the pointer, one patch at a time
// per report with its rollback, the drawer's status chips, title and duplicate link, and Escape.
import { ConfirmHost } from '../../../foundation/feedback';
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { recordToasts, renderPage } from '../../pageTestKit';
import { FeedbackBoardPage } from './FeedbackBoardPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  focused: [] as number[][],
}));
vi.mock('../../../map/editor/screen/focusGpsEditor', () => ({
  focusGpsEditor: (x: number, y: number) => fake.focused.push([x, y]),
}));
vi.mock('../../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));

const toasts = recordToasts();
const record = (id: string, fields: object = {}) => ({
  id,
  kind: 'bug',
  title: 'Report ' + id,
  message: 'First line of ' + id + '\nmore',
  category: null,
  priority: null,
  status: 'open',
  createdAt: '2026-12-01T10:00:00.000Z',
  updatedAt: '2026-12-01T10:00:00.000Z',
  authorName: 'Ana',
  attachments: [],
  ...fields,
});
const listFeedback = vi.fn();
const updateFeedback = vi.fn();

/** A change the test answers when it wants: `answer` with the report after it, or `refuse`. */
function heldUpdate() {
  const held = { answer: (_: object) => {}, refuse: () => {} };
  updateFeedback.mockImplementationOnce(
    (id: string, patch: object) =>
      new Promise((resolve, reject) => {
        held.answer = (fields) => resolve({ report: record(id, { ...patch, ...fields }) });
        held.refuse = () => reject(new Error('refused'));
      }),
  );
  return held;
}

beforeEach(() => {
  listFeedback.mockReset().mockResolvedValue({
    reports: [record('a'), record('b', { status: 'planned' }), record('c', { status: 'duplicate' })],
  });
  updateFeedback
    .mockReset()
    .mockImplementation(async (id: string, patch: object) => ({ report: record(id, patch) }));
  fake.api = { listFeedback, updateFeedback };
  fake.focused = [];
});

// jsdom lays nothing out: each column stands 240 pixels right of the one before, each card inside its column.
const columnOrder = ['open', 'planned', 'in_progress', 'testing'];
let dragged: DOMRect | null = null;
function layOut() {
  const rect = (left: number, top: number, width: number, height: number) =>
    DOMRect.fromRect({ x: left, y: top, width, height });
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    const column = this.closest('[data-board-column]')?.getAttribute('data-board-column');
    if (this.matches('[data-board-column]')) return rect(columnOrder.indexOf(column!) * 240, 0, 220, 600);
    if (this.matches('[data-card]')) return rect(columnOrder.indexOf(column!) * 240 + 8, 40, 204, 60);
    if (this.querySelector(':scope > [data-drag-copy]') && dragged) return dragged;
    return rect(0, 0, 0, 0);
  });
}

const card = (id: string) => document.querySelector<HTMLElement>(`[data-card="${id}"]`)!;
const column = (status: string) =>
  within(document.querySelector<HTMLElement>(`[data-board-column="${status}"]`)!);
const cardReady = (id: string) => waitFor(() => expect(card(id)).not.toBeNull());

/** Drags the card with the pointer by `columns` columns to the right and lets go. */
async function drag(id: string, columns: number) {
  const from = card(id).getBoundingClientRect();
  dragged = from;
  const x = from.left + from.width / 2;
  const y = from.top + from.height / 2;
  fireEvent.pointerEnter(card(id));
  fireEvent.pointerDown(card(id), { button: 0, clientX: x, clientY: y });
  fireEvent.pointerMove(document, { clientX: x + 20, clientY: y });
  await Promise.resolve();
  fireEvent.pointerMove(document, { clientX: x + columns * 240, clientY: y });
  fireEvent.pointerUp(document, { clientX: x + columns * 240, clientY: y });
  dragged = null;
}

async function openDrawer(id: string) {
  await cardReady(id);
  fireEvent.click(card(id));
  return within(await screen.findByRole('dialog', { name: 'Report ' + id }));
}

describe('drag and drop', () => {
  beforeEach(layOut);

  it('moves a card to the column it is dropped on; a drop on its own column sends nothing', async () => {
    renderPage(FeedbackBoardPage);
    await cardReady('a');
    await drag('a', 0);
    expect(updateFeedback).not.toHaveBeenCalled();
    await drag('a', 1);
    expect(updateFeedback).toHaveBeenCalledWith('a', { status: 'planned' });
    await waitFor(() => expect(column('planned').getByText('Report a')).toBeTruthy());
    expect(column('planned').getByText('2')).toBeTruthy();
    expect(column('open').getByText('Nothing here')).toBeTruthy();
  });

  it('ignores a second drop of a busy card, and puts a refused one back with the error toast', async () => {
    const held = heldUpdate();
    renderPage(FeedbackBoardPage);
    await cardReady('a');
    await drag('a', 2);
    expect(column('in_progress').getByText('Report a')).toBeTruthy();
    await drag('a', 1);
    expect(updateFeedback).toHaveBeenCalledTimes(1);
    held.refuse();
    await waitFor(() => expect(column('open').getByText('Report a')).toBeTruthy());
    expect(toasts.map((toast) => toast.key)).toEqual(['common.error']);
    await drag('a', 1);
    expect(updateFeedback).toHaveBeenLastCalledWith('a', { status: 'planned' });
  });
});

describe('the drawer', () => {
  it('"Won\'t do" chosen twice returns the report to "New"', async () => {
    renderPage(FeedbackBoardPage);
    const drawer = await openDrawer('a');
    const wontDo = drawer.getByRole('button', { name: "Won't do" });
    fireEvent.click(wontDo);
    await waitFor(() => expect(wontDo.getAttribute('aria-pressed')).toBe('true'));
    await waitFor(() =>
      expect(drawer.getByRole('button', { name: 'Delete' })).toHaveProperty('disabled', false),
    );
    fireEvent.click(wontDo);
    expect(updateFeedback.mock.calls).toEqual([
      ['a', { status: 'wont_do' }],
      ['a', { status: 'open' }],
    ]);
    await waitFor(() => expect(column('open').getByText('Report a')).toBeTruthy());
  });

  it('an emptied title patches null and the card shows the first line of the message', async () => {
    renderPage(FeedbackBoardPage);
    const drawer = await openDrawer('a');
    const title = drawer.getByLabelText('Title');
    fireEvent.input(title, { target: { value: '   ' } });
    fireEvent.change(title);
    expect(updateFeedback).toHaveBeenCalledWith('a', { title: null });
    expect(within(card('a')).getByText('First line of a')).toBeTruthy();
    fireEvent.keyDown(title, { key: 'Enter' });
    expect(updateFeedback).toHaveBeenCalledTimes(1);
  });

  it('offers every other report but the duplicates as "Duplicate of"', async () => {
    listFeedback.mockResolvedValue({
      reports: [record('a', { status: 'duplicate' }), record('b'), record('c', { status: 'duplicate' })],
    });
    renderPage(FeedbackBoardPage);
    fireEvent.click(await screen.findByRole('radio', { name: 'Archive · 2' }));
    fireEvent.click(await screen.findByRole('radio', { name: 'Duplicate · 2' }));
    fireEvent.click(document.querySelector('[data-archive-row="a"]')!);
    const drawer = within(await screen.findByRole('dialog', { name: 'Report a' }));
    const choice = drawer.getByLabelText('Duplicate of');
    expect(
      within(choice)
        .getAllByRole('option')
        .map((option) => option.textContent),
    ).toEqual(['(not set)', 'Report b']);
    fireEvent.change(choice, { target: { value: 'b' } });
    expect(updateFeedback).toHaveBeenCalledWith('a', { duplicateOf: 'b' });
  });

  it('closes on Escape, but not while a confirmation is asked', async () => {
    renderPage(() => (
      <>
        <FeedbackBoardPage />
        <ConfirmHost />
      </>
    ));
    const drawer = await openDrawer('a');
    fireEvent.click(drawer.getByRole('button', { name: 'Delete' }));
    expect(
      await screen.findByText('"Report a" will be removed for good, also from the reporter\'s list.'),
    ).toBeTruthy();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.getByRole('dialog', { name: 'Report a' })).toBeTruthy();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Report a' })).toBeNull();
  });
});

describe('what the staff see', () => {
  it("draws the reporter's text as text and hands the spot to the road editor", async () => {
    listFeedback.mockResolvedValue({
      reports: [
        record('a', {
          title: '<img src=x onerror=alert(1)>',
          message: '<b>bold</b>',
          location: { x: 2600.4, y: 2699.6 },
        }),
      ],
    });
    const opened: unknown[] = [];
    const onOpen = (event: Event) => opened.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:open-settings', onOpen);
    renderPage(FeedbackBoardPage);
    await cardReady('a');
    expect(within(card('a')).getByText('<img src=x onerror=alert(1)>')).toBeTruthy();
    fireEvent.click(card('a'));
    const drawer = within(await screen.findByRole('dialog', { name: '<img src=x onerror=alert(1)>' }));
    expect(drawer.getByText('<b>bold</b>')).toBeTruthy();
    expect(document.querySelector('img, b')).toBeNull();
    fireEvent.click(drawer.getByRole('button', { name: 'Show in the GPS editor (2600, 2700)' }));
    window.removeEventListener('tolvo:open-settings', onOpen);
    expect(fake.focused).toEqual([[2600.4, 2699.6]]);
    expect(opened).toEqual([{ tab: 'GPS' }]);
  });

  it('reloads quietly on a board change, a busy report keeping its patch until its answer', async () => {
    const held = heldUpdate();
    renderPage(FeedbackBoardPage);
    const drawer = await openDrawer('a');
    fireEvent.change(drawer.getByLabelText('Priority'), { target: { value: 'critical' } });
    listFeedback.mockResolvedValue({ reports: [record('a'), record('d')] });
    window.dispatchEvent(new Event('tolvo:feedback-board'));
    await cardReady('d');
    expect(within(card('a')).getByText('Critical')).toBeTruthy();
    expect(document.querySelector('[data-card="b"]')).toBeNull();
    held.answer({ priority: 'critical' });
    await waitFor(() => expect(drawer.getByLabelText('Priority')).toHaveProperty('disabled', false));
    expect(within(card('a')).getByText('Critical')).toBeTruthy();
  });
});
