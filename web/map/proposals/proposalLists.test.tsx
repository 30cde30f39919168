import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { I18nProvider } from '../../i18n/I18nProvider';
import { pageCount, setPageCount } from '../../settings/pageCounters';
import { settle, toastLog } from '../editor/screen/editorTestKit';
import { PROPOSALS_EVENT } from '../editor/screen/gpsEditorStore';
import { MyProposals } from './MyProposals';
import { OwnerProposals } from './OwnerProposals';
import { RoadHelpers } from './RoadHelpers';

const entry = (id: string, status: string, createdAt: number, extra: object = {}) => ({
  id,
  status,
  createdAt,
  authorName: 'Bo',
  baseVersion: 2,
  summary: { edges: { added: 1 } },
  ...extra,
});

let toasts: ReturnType<typeof toastLog>;
beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  toasts = toastLog();
});
afterEach(() => {
  cleanup();
  toasts.stop();
  resolveConfirm(false);
  setPageCount('gpsProposals', 0);
  localStorage.clear();
});

const ids = (list: string) =>
  [...document.querySelectorAll(`[data-list="${list}"] [data-proposal]`)].map(
    (row) => (row as HTMLElement).dataset.proposal,
  );

describe("the owner's proposals", () => {
  it('lists waiting ones first, keeps reviewed ones behind the toggle and reloads on the window event', async () => {
    const answers = [
      {
        proposals: [entry('a', 'accepted', 3), entry('b', 'pending', 1), entry('c', 'rejected', 2)],
        pending: 1,
      },
      {
        proposals: [entry('a', 'accepted', 3), entry('b', 'accepted', 1), entry('c', 'rejected', 2)],
        pending: 0,
      },
    ];
    const service = { listRoadProposals: vi.fn(async () => answers.shift()), withdrawRoadProposal: vi.fn() };
    render(() => (
      <I18nProvider>
        <OwnerProposals service={service} onReview={() => {}} />
      </I18nProvider>
    ));
    await settle();
    expect(ids('pending')).toEqual(['b']);
    expect(pageCount('gpsProposals')).toBe(1);
    expect(screen.getByText('Segments added: 1', { selector: '[data-list="pending"] p' })).toBeTruthy();
    expect(ids('closed')).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Show reviewed (2)' }));
    expect(ids('closed')).toEqual(['a', 'c']);

    window.dispatchEvent(new CustomEvent(PROPOSALS_EVENT));
    await settle();
    expect(ids('pending')).toEqual([]);
    expect(screen.getByText('No proposals waiting.')).toBeTruthy();
    expect(pageCount('gpsProposals')).toBe(0);
  });

  it('deletes a reviewed one only after the confirmation', async () => {
    const service = {
      listRoadProposals: vi.fn(async () => ({ proposals: [entry('a', 'rejected', 1)] })),
      withdrawRoadProposal: vi.fn(async () => undefined),
    };
    render(() => (
      <I18nProvider>
        <OwnerProposals service={service} onReview={() => {}} />
      </I18nProvider>
    ));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Show reviewed (1)' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(pendingConfirm()).toMatchObject({ titleKey: 'gps.proposal.deleteTitle', params: { name: 'Bo' } });
    resolveConfirm(false);
    await settle();
    expect(service.withdrawRoadProposal).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    resolveConfirm(true);
    await settle();
    expect(service.withdrawRoadProposal).toHaveBeenCalledWith('a');
    expect(service.listRoadProposals).toHaveBeenCalledTimes(2);
  });
});

describe("the helper's proposals", () => {
  it("shows the version that took one in and the owner's note, and withdraws only waiting ones", async () => {
    const service = {
      listRoadProposals: vi.fn(async () => ({
        proposals: [
          entry('a', 'accepted', 2, { acceptedVersion: 7, reviewNote: 'Nice' }),
          entry('b', 'pending', 1),
        ],
      })),
      withdrawRoadProposal: vi.fn(async () => undefined),
    };
    render(() => (
      <I18nProvider>
        <MyProposals service={service} />
      </I18nProvider>
    ));
    await settle();
    expect(screen.getByText('Included in version 7')).toBeTruthy();
    expect(document.querySelector('[data-proposal="a"] [data-review-note]')?.textContent).toBe(
      "Owner's note: Nice",
    );
    const withdraw = screen.getAllByRole('button', { name: 'Withdraw' });
    expect(withdraw).toHaveLength(1);
    fireEvent.click(withdraw[0]);
    resolveConfirm(true);
    await settle();
    expect(service.withdrawRoadProposal).toHaveBeenCalledWith('b');
  });
});

describe('the helpers list', () => {
  const users = [
    { id: 'owner', name: 'Ana' },
    { id: 'u2', name: 'Bo' },
    { id: 'u3', name: 'Bonnie' },
  ];

  function mount(setRoadHelpers: (ids: string[]) => Promise<unknown>) {
    const service = {
      listRoadHelpers: vi.fn(async () => ({ helpers: [{ userId: 'u3', name: 'Bonnie' }] })),
      setRoadHelpers: vi.fn(setRoadHelpers),
    };
    render(() => (
      <I18nProvider>
        <RoadHelpers service={service} users={users} ownerId="owner" />
      </I18nProvider>
    ));
    return service;
  }
  const search = () => screen.getByPlaceholderText('Search members by name or ID…') as HTMLInputElement;

  it('adds a suggested member by sending the whole list', async () => {
    const service = mount(async (userIds) => ({
      helpers: userIds.map((userId) => ({ userId, name: userId })),
    }));
    await settle();
    fireEvent.input(search(), { target: { value: 'bo' } });
    const offered = [...document.querySelectorAll('[data-list="suggestions"] [data-user]')].map(
      (button) => (button as HTMLElement).dataset.user,
    );
    expect(offered).toEqual(['u2']);
    fireEvent.click(screen.getByRole('option'));
    await settle();
    expect(service.setRoadHelpers).toHaveBeenCalledWith(['u3', 'u2']);
    expect(search().value).toBe('');
  });

  it('adds a typed id on Enter when nobody is suggested, and says when it is no member', async () => {
    const service = mount(async () => {
      throw new ApiError('refused', 400, 'unknown-users', { code: 'unknown-users' });
    });
    await settle();
    fireEvent.input(search(), { target: { value: 'u9' } });
    fireEvent.keyDown(search(), { key: 'Enter' });
    await settle();
    expect(service.setRoadHelpers).toHaveBeenCalledWith(['u3', 'u9']);
    expect(toasts.keys()).toEqual(['gps.helpers.unknown']);
    expect(document.querySelector('[data-helper="u3"]')).toBeTruthy();
  });
});
