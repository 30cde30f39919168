// The structure proposals page by role over a fake REST client: the views and the counter a reviewer gets, the
// review buttons and what each sends, who may withdraw and delete, the older single-item details, and the
// reloads of both lists.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { pageCount, setPageCount } from '../../settings/pageCounters';
import { recordToasts, renderPage } from '../pageTestKit';
import { ProposalsPage } from './ProposalsPage';
import { liveRoles, liveTree } from './simulatorTestKit';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  reviewer: false,
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../channels/roles/RoleProvider', async () => {
  const { createSignal } = await import('solid-js');
  const [reviewer, setReviewer] = createSignal(false);
  Object.defineProperty(fake, 'reviewer', { get: reviewer, set: setReviewer });
  return { useRoles: () => ({ can: () => reviewer(), roles: () => liveRoles() }) };
});
vi.mock('../../channels/ChannelProvider', () => ({ useChannels: () => ({ channels: () => liveTree() }) }));

const toasts = recordToasts();
const proposal = (id: string, fields: object = {}) => ({
  id,
  kind: 'structure',
  status: 'pending',
  name: 'Proposal ' + id,
  reason: 'We need it for the patrols.',
  details: { v: 2, tree: [], roles: [] },
  authorName: 'Ana',
  createdAt: '2026-12-01T10:00:00.000Z',
  reviewNote: null,
  reviewerName: null,
  ...fields,
});
let mine: object[];
let all: object[];
const myStructureProposals = vi.fn();
const listStructureProposals = vi.fn();
const updateStructureProposal = vi.fn();
const deleteStructureProposal = vi.fn();

beforeEach(() => {
  fake.reviewer = false;
  setPageCount('structureProposals', 9);
  mine = [];
  all = [];
  myStructureProposals.mockReset().mockImplementation(async () => ({ proposals: mine }));
  listStructureProposals.mockReset().mockImplementation(async () => ({ proposals: all }));
  updateStructureProposal.mockReset().mockResolvedValue(undefined);
  deleteStructureProposal.mockReset().mockResolvedValue(undefined);
  fake.api = {
    myStructureProposals,
    listStructureProposals,
    updateStructureProposal,
    deleteStructureProposal,
  };
});

const views = () =>
  within(screen.getByRole('radiogroup', { name: 'Propose channels and roles' }))
    .getAllByRole('radio')
    .map((radio) => radio.textContent);
// The labels carry the counts, so a view is opened once its label shows the loaded count.
const openView = async (name: string) => fireEvent.click(await screen.findByRole('radio', { name }));
async function card(id: string) {
  await waitFor(() => expect(document.querySelector(`[data-proposal="${id}"]`)).not.toBeNull());
  return within(document.querySelector<HTMLElement>(`[data-proposal="${id}"]`)!);
}
const button = (scope: ReturnType<typeof within>, name: string) =>
  scope.getByRole('button', { name }) as HTMLButtonElement;

describe('by role', () => {
  it('shows a member without the right only "New proposal" and "My proposals", and never asks for the inbox', async () => {
    mine = [proposal('p1'), proposal('p2', { status: 'done' })];
    renderPage(ProposalsPage);
    await waitFor(() => expect(views()).toEqual(['New proposal', 'My proposals (2)']));
    expect(listStructureProposals).not.toHaveBeenCalled();
    expect(pageCount('structureProposals')).toBe(9);
  });

  it('gives a reviewer the inbox with its pending count and the counter, kept when a load fails, and drops it when the right goes', async () => {
    fake.reviewer = true;
    all = [
      proposal('p1'),
      proposal('p2'),
      proposal('p3', { status: 'accepted' }),
      proposal('p4', { status: 'done' }),
    ];
    renderPage(ProposalsPage);
    await waitFor(() => expect(views()).toEqual(['New proposal', 'My proposals (0)', 'Inbox (2)']));
    expect(pageCount('structureProposals')).toBe(2);
    await openView('Inbox (2)');
    await card('p3');
    expect(document.querySelector('[data-proposal="p4"]')).toBeNull();
    fireEvent.click(screen.getByRole('radio', { name: 'Closed' }));
    await card('p4');
    expect(document.querySelector('[data-proposal="p1"]')).toBeNull();
    listStructureProposals.mockRejectedValueOnce(new Error('down'));
    window.dispatchEvent(new Event('tolvo:structure-proposals'));
    await waitFor(() => expect(views()).toEqual(['New proposal', 'My proposals (0)', 'Inbox (0)']));
    expect(pageCount('structureProposals')).toBe(2);
    fake.reviewer = false;
    await waitFor(() => expect(views()).toEqual(['New proposal', 'My proposals (0)']));
    expect(screen.getByText("You haven't proposed anything yet.")).toBeTruthy();
  });
});

describe('review mode', () => {
  it('saves an answer on an accepted proposal with only the trimmed note, and disables Accept there', async () => {
    fake.reviewer = true;
    all = [proposal('p1', { status: 'accepted', reviewNote: 'Old answer', reviewerName: 'Rev' })];
    renderPage(ProposalsPage);
    await openView('Inbox (0)');
    const p1 = await card('p1');
    expect(
      [button(p1, 'Accept'), button(p1, 'Reject'), button(p1, 'Mark as done')].map((b) => b.disabled),
    ).toEqual([true, false, false]);
    const answer = p1.getByLabelText<HTMLTextAreaElement>('Answer for the proposer');
    expect(answer.value).toBe('Old answer');
    fireEvent.input(answer, { target: { value: '  Coming next week  ' } });
    // A realtime reload that finds the proposal unchanged leaves the answer being written alone.
    window.dispatchEvent(new Event('tolvo:structure-proposals'));
    await waitFor(() => expect(listStructureProposals).toHaveBeenCalledTimes(2));
    await Promise.resolve();
    expect(p1.getByLabelText<HTMLTextAreaElement>('Answer for the proposer').value).toBe(
      '  Coming next week  ',
    );
    fireEvent.click(button(p1, 'Save answer'));
    await waitFor(() => expect(updateStructureProposal).toHaveBeenCalledTimes(1));
    expect(updateStructureProposal).toHaveBeenCalledWith('p1', { reviewNote: 'Coming next week' });
  });

  it('sends the status with a cleared answer as null, holds every button while it runs, and reloads after', async () => {
    fake.reviewer = true;
    all = [proposal('p1')];
    let finish!: () => void;
    updateStructureProposal.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)));
    renderPage(ProposalsPage);
    await openView('Inbox (1)');
    const p1 = await card('p1');
    fireEvent.click(button(p1, 'Reject'));
    expect(updateStructureProposal).toHaveBeenCalledWith('p1', { status: 'rejected', reviewNote: null });
    const names = ['Save answer', 'Reject', 'Accept', 'Mark as done', 'Delete'];
    expect(names.map((name) => button(p1, name).disabled)).toEqual([true, true, true, true, true]);
    const loadsBefore = listStructureProposals.mock.calls.length;
    all = [proposal('p1', { status: 'rejected' })];
    finish();
    await waitFor(() => expect(listStructureProposals.mock.calls.length).toBe(loadsBefore + 1));
    expect(myStructureProposals).toHaveBeenCalledTimes(2);
    fireEvent.click(screen.getByRole('radio', { name: 'Closed' }));
    expect(button(await card('p1'), 'Reject').disabled).toBe(true);
  });

  it('shows "proposals.actionFailed" when a change fails', async () => {
    fake.reviewer = true;
    all = [proposal('p1')];
    updateStructureProposal.mockRejectedValue(new Error('down'));
    renderPage(ProposalsPage);
    await openView('Inbox (1)');
    fireEvent.click(button(await card('p1'), 'Accept'));
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['proposals.actionFailed']));
  });
});

describe("the author's own proposals", () => {
  it('withdraws a pending one, may delete a withdrawn one after confirming, and cannot delete an accepted one', async () => {
    mine = [
      proposal('p1'),
      proposal('p2', { status: 'withdrawn' }),
      proposal('p3', { status: 'accepted', reviewNote: 'On it', reviewerName: 'Rev' }),
    ];
    renderPage(ProposalsPage);
    await openView('My proposals (3)');
    const [p1, p2, p3] = [await card('p1'), await card('p2'), await card('p3')];
    expect(p2.queryByRole('button', { name: 'Withdraw' })).toBeNull();
    expect(p3.queryByRole('button', { name: 'Delete' })).toBeNull();
    expect(p3.getByText('Answer from Rev')).toBeTruthy();
    expect(p3.getByText('On it')).toBeTruthy();
    fireEvent.click(button(p1, 'Withdraw'));
    expect(updateStructureProposal).toHaveBeenCalledWith('p1', { status: 'withdrawn' });
    await waitFor(() => expect(button(p2, 'Delete').disabled).toBe(false));
    fireEvent.click(button(p2, 'Delete'));
    await waitFor(() => expect(pendingConfirm()?.params).toEqual({ name: 'Proposal p2' }));
    resolveConfirm(true);
    await waitFor(() => expect(deleteStructureProposal).toHaveBeenCalledWith('p2'));
  });

  it('keeps the proposal when the deletion is not confirmed', async () => {
    mine = [proposal('p1')];
    renderPage(ProposalsPage);
    await openView('My proposals (1)');
    fireEvent.click(button(await card('p1'), 'Delete'));
    await waitFor(() => expect(pendingConfirm()).not.toBeNull());
    resolveConfirm(false);
    await Promise.resolve();
    expect(deleteStructureProposal).not.toHaveBeenCalled();
  });
});

describe('cards', () => {
  it('shows an older single-item proposal as its rows with values only, and no simulation toggle', async () => {
    mine = [
      proposal('c1', {
        kind: 'channel',
        details: {
          parent: { name: 'Police' },
          canSee: [{ name: 'Officer' }, { name: 'Chief' }],
          cannotJoin: [],
        },
      }),
      proposal('r1', {
        kind: 'role',
        details: { above: null, color: '#ff0000', permissions: ['Speak'], notes: 'Soon' },
      }),
    ];
    renderPage(ProposalsPage);
    await openView('My proposals (2)');
    const rows = (id: string) =>
      [...document.querySelectorAll(`[data-proposal="${id}"] [data-legacy-details] > *`)].map(
        (cell) => cell.textContent,
      );
    await card('c1');
    expect(rows('c1')).toEqual(['In the category', 'Police', 'Can see it', 'Officer, Chief']);
    expect(rows('r1')).toEqual([
      'Above the role',
      'At the bottom',
      'Colour',
      '#ff0000',
      'Permissions',
      'Speak',
      'Anything else (optional)',
      'Soon',
    ]);
    expect(screen.queryByRole('button', { name: 'Show how it would look' })).toBeNull();
  });

  it('shows version 2 details as change lines, new-role boxes and, behind the toggle, the lists as they would look', async () => {
    mine = [
      proposal('s1', {
        details: {
          v: 2,
          tree: [
            { id: 'police', kind: 'category', name: 'Police', depth: 0, parent: null, removed: true },
            { id: 'patrol', kind: 'channel', name: 'Patrol', depth: 1, parent: 'police' },
          ],
          roles: [
            {
              id: 'new-role-1',
              name: 'Traffic',
              color: '#22aa44',
              isNew: true,
              permissions: ['Speak', 'Connect'],
              holders: 'The traffic unit',
            },
            { id: 'new-role-2', name: 'Empty', color: '#99aab5', isNew: true },
          ],
          notes: 'Before the weekend',
        },
      }),
    ];
    renderPage(ProposalsPage);
    await openView('My proposals (1)');
    const s1 = await card('s1');
    expect(s1.getByText('Changes (3)')).toBeTruthy();
    expect(s1.getByText('Delete the category "Police" and everything inside it')).toBeTruthy();
    const boxes = [...document.querySelectorAll('[data-proposal="s1"] [data-new-role]')];
    expect(boxes.map((box) => box.textContent)).toEqual([
      'TrafficWhat it would allow: Connect, SpeakWho would get it: The traffic unit',
    ]);
    expect(s1.getByText('Before the weekend')).toBeTruthy();
    expect(document.querySelector('[data-proposal="s1"] [data-simulation-view]')).toBeNull();
    fireEvent.click(button(s1, 'Show how it would look'));
    const patrol = document.querySelector('[data-simulation-view] [data-row-key="ch:patrol"]')!;
    expect(patrol.querySelector('.line-through')?.textContent).toBe('Patrol');
    fireEvent.click(button(s1, 'Hide how it would look'));
    expect(document.querySelector('[data-simulation-view]')).toBeNull();
  });

  it('gives an unknown status the grey chip and an unknown kind its raw name, and draws names as text', async () => {
    mine = [proposal('x1', { kind: 'zone', status: 'archived', name: '<b>bold</b>', details: {} })];
    renderPage(ProposalsPage);
    await openView('My proposals (1)');
    const x1 = await card('x1');
    expect(x1.getByText('zone')).toBeTruthy();
    const chip = document.querySelector('[data-proposal="x1"] [data-status-chip]')!;
    expect([chip.textContent, chip.className.includes('bg-neutral-500/15')]).toEqual(['archived', true]);
    expect(x1.getByText('<b>bold</b>')).toBeTruthy();
    expect(document.querySelector('[data-proposal="x1"] b')).toBeNull();
  });
});

describe('loading', () => {
  it('reloads on the realtime notice, keeps only the newest answer and shows a failed load as empty', async () => {
    let answerFirst!: (value: unknown) => void;
    myStructureProposals.mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)));
    mine = [proposal('fresh')];
    renderPage(ProposalsPage);
    window.dispatchEvent(new Event('tolvo:structure-proposals'));
    await openView('My proposals (1)');
    await card('fresh');
    answerFirst({ proposals: [proposal('stale')] });
    await Promise.resolve();
    expect(document.querySelector('[data-proposal="stale"]')).toBeNull();
    myStructureProposals.mockRejectedValueOnce(new Error('down'));
    window.dispatchEvent(new Event('tolvo:structure-proposals'));
    await screen.findByText("You haven't proposed anything yet.");
  });
});
