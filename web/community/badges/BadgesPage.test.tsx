// The badges page over a fake REST client and fake timers: the lazy member search, giving and taking away a
// badge, and the automatic badges' configuration saved once after a quiet time, at once on close, and kept
// on the page when the save fails.
import { fireEvent, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readRole, type Role } from '../../channels/roles/roleModel';
import { resolveConfirm } from '../../foundation/feedback';
import { recordToasts, renderPage } from '../pageTestKit';
import { BadgesPage } from './BadgesPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  roles: [] as Role[],
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ roles: () => fake.roles, loading: () => false }),
}));

const members = [
  { id: 'u1', name: 'Ana', image: null },
  { id: 'u2', name: 'Bea', image: null },
  { id: '77', name: 'Carla', image: null },
  ...Array.from({ length: 10 }, (_, index) => ({ id: 'a' + index, name: 'Alba ' + index, image: null })),
];
const grant = (badge: string, userId: string, userName: string, note: string | null) => ({
  badge,
  userId,
  userName,
  userImage: null,
  note,
  grantedAt: '2026-03-05T10:00:00Z',
});
const toasts = recordToasts();

beforeEach(() => {
  vi.useFakeTimers();
  fake.roles = [
    readRole({ id: 'r-staff', name: 'Staff', position: 0, color: 0x3366ff })!,
    readRole({ id: 'r-mod', name: 'Moderator', position: 1 })!,
  ];
  fake.api = {
    listBadgeGrants: vi.fn(async () => ({
      grants: [
        grant('contributor', 'u1', 'Ana', '<b>Drew the city</b>'),
        grant('mentor', 'u2', 'Bea', null),
        grant('beta', 'u2', 'Bea', null),
      ],
      config: { veteranMonths: 12, staffRoleIds: ['r-staff'] },
    })),
    listUsers: vi.fn(async () => members),
    grantBadge: vi.fn(async (badge: string, userId: string, note: string | null) => ({
      grant: { badge, userId, note, grantedAt: '2026-12-16T10:00:00Z' },
    })),
    revokeBadge: vi.fn(async () => undefined),
    setBadgeConfig: vi.fn(async (config: object) => ({ config })),
  };
});
afterEach(() => {
  resolveConfirm(false);
  vi.useRealTimers();
});

/** Lets the fake answers and the page's reactions to them run. */
const settle = () => vi.advanceTimersByTimeAsync(0);
const mountPage = async () => {
  const page = renderPage(BadgesPage);
  await settle();
  return page;
};
const search = () => screen.getByRole('textbox', { name: 'Search by name…' });
const typeSearch = async (text: string) => {
  fireEvent.input(search(), { target: { value: text } });
  await settle();
};
const results = () =>
  [...document.querySelectorAll('[data-member-results] [data-member-name]')].map((row) => row.textContent);
const holder = (userId: string) => within(document.querySelector<HTMLElement>(`[data-holder="${userId}"]`)!);
const noteField = () => screen.getByRole('textbox', { name: 'Note (optional)' }) as HTMLTextAreaElement;
const toastTexts = () => toasts.map((toast) => [toast.key, toast.params?.name]);

describe('the grants', () => {
  it('counts the holders per tab, shows the first badge, and shows notes as text', async () => {
    await mountPage();
    expect(document.querySelector('[data-grant-count]')!.textContent).toBe('2');
    const tab = (badge: string) => document.querySelector(`[data-badge-tab="${badge}"]`)!;
    expect(tab('contributor').getAttribute('aria-selected')).toBe('true');
    expect(tab('contributor').textContent).toContain('1 with it');
    expect(tab('bughunter').textContent).toContain('0 with it');
    expect(holder('u1').getByText('<b>Drew the city</b>')).toBeTruthy();
    expect(holder('u1').getByText('5 Mar 2026')).toBeTruthy();

    fireEvent.click(tab('mentor'));
    expect(holder('u2').getByText('No note')).toBeTruthy();
    fireEvent.click(tab('events'));
    expect(screen.getByText('Nobody has it yet')).toBeTruthy();
  });

  it('takes a badge away only after the confirmation', async () => {
    await mountPage();
    fireEvent.click(holder('u1').getByRole('button', { name: 'Take away' }));
    await settle();
    resolveConfirm(false);
    await settle();
    expect(fake.api.revokeBadge).not.toHaveBeenCalled();

    fireEvent.click(holder('u1').getByRole('button', { name: 'Take away' }));
    await settle();
    resolveConfirm(true);
    await settle();
    expect(fake.api.revokeBadge).toHaveBeenCalledWith('contributor', 'u1');
    expect(document.querySelector('[data-holder="u1"]')).toBeNull();
    expect(screen.getByText('Who has it (0)')).toBeTruthy();
  });
});

describe('the member search', () => {
  it('loads the members on first use, once, and tries again after a failure', async () => {
    let fail = true;
    let answer!: (list: unknown) => void;
    fake.api.listUsers = vi.fn(() =>
      fail ? Promise.reject(new Error('offline')) : new Promise((resolve) => (answer = resolve)),
    );
    await mountPage();
    expect(fake.api.listUsers).not.toHaveBeenCalled();
    fireEvent.focus(search());
    await settle();
    expect(toastTexts()).toEqual([['common.error', undefined]]);

    fail = false;
    await typeSearch('bea');
    await typeSearch('be');
    expect(fake.api.listUsers).toHaveBeenCalledTimes(2);
    expect(screen.getByText('Loading…')).toBeTruthy();
    answer(members);
    await settle();
    fireEvent.focus(search());
    expect(fake.api.listUsers).toHaveBeenCalledTimes(2);
    expect(results()).toEqual(['Bea']);
  });

  it.each([
    ['an exact member id the name lacks', '77', ['Carla']],
    ['part of a name in another case', 'CAR', ['Carla']],
    ['a text many names hold, at most 8 of them', 'alba', members.slice(3, 11).map((m) => m.name)],
    ['a text nobody holds', 'zed', []],
  ])('finds by %s', async (_case, text, found) => {
    await mountPage();
    await typeSearch(text);
    expect(results()).toEqual(found);
    expect(screen.queryByText('Nobody by that name') !== null).toBe(found.length === 0);
  });
});

describe('giving a badge', () => {
  const pick = async (text: string, userId: string) => {
    await typeSearch(text);
    fireEvent.click(document.querySelector(`[data-member="${userId}"]`)!);
  };

  it('gives it to a new member with the trimmed note, at the top of the holders', async () => {
    await mountPage();
    await pick('bea', 'u2');
    expect((search() as HTMLInputElement).value).toBe('');
    expect(noteField().maxLength).toBe(200);
    fireEvent.input(noteField(), { target: { value: '  Drew the roads  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Give badge' }));
    await settle();
    expect(fake.api.grantBadge).toHaveBeenCalledWith('contributor', 'u2', 'Drew the roads');
    expect(toastTexts()).toEqual([['settings.badges.givenToast', 'Bea']]);
    expect(
      [...document.querySelectorAll('[data-holder]')].map((row) => row.getAttribute('data-holder')),
    ).toEqual(['u2', 'u1']);
    expect(document.querySelector('[data-picked]')).toBeNull();
  });

  it('saves a holder’s new note into their one grant and says so', async () => {
    await mountPage();
    await pick('ana', 'u1');
    expect(noteField().value).toBe('<b>Drew the city</b>');
    fireEvent.input(noteField(), { target: { value: 'Drew the whole map' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save note' }));
    await settle();
    expect(toastTexts()).toEqual([['settings.badges.noteSavedToast', 'Ana']]);
    expect(document.querySelectorAll('[data-holder]')).toHaveLength(1);
    expect(holder('u1').getByText('Drew the whole map')).toBeTruthy();
    expect(holder('u1').getByText('Ana')).toBeTruthy();
  });

  it('edits a note in place and sends a blank one as none', async () => {
    await mountPage();
    fireEvent.click(holder('u1').getByRole('button', { name: 'Edit note' }));
    fireEvent.input(holder('u1').getByRole('textbox'), { target: { value: '   ' } });
    fireEvent.click(holder('u1').getByRole('button', { name: 'Save note' }));
    await settle();
    expect(fake.api.grantBadge).toHaveBeenCalledWith('contributor', 'u1', null);
    expect(holder('u1').getByText('No note')).toBeTruthy();
    expect(holder('u1').queryByRole('textbox')).toBeNull();
  });

  it('keeps the picked member and the note when the service refuses', async () => {
    fake.api.grantBadge = vi.fn(async () => Promise.reject(new Error('refused')));
    await mountPage();
    await pick('bea', 'u2');
    fireEvent.input(noteField(), { target: { value: 'Thanks' } });
    fireEvent.click(screen.getByRole('button', { name: 'Give badge' }));
    await settle();
    expect(toastTexts()).toEqual([['common.error', undefined]]);
    expect(document.querySelector('[data-picked]')!.getAttribute('data-picked')).toBe('u2');
    expect(noteField().value).toBe('Thanks');
    expect(document.querySelector('[data-holder="u2"]')).toBeNull();
  });
});

describe('the automatic badges', () => {
  const chip = (name: string) => screen.getByRole('button', { name });
  const sent = () =>
    (fake.api.setBadgeConfig as ReturnType<typeof vi.fn>).mock.calls.map(([config]) => config);

  it.each([
    ['"Other" at 7', 7, 7],
    ['"Other" at 6.6', 6.6, 7],
  ])('stores %s months as %s', async (_case, months, stored) => {
    await mountPage();
    fireEvent.click(chip('Other'));
    fireEvent.input(screen.getByRole('slider'), { target: { value: String(months) } });
    await vi.advanceTimersByTimeAsync(500);
    expect(sent()).toEqual([{ veteranMonths: stored, staffRoleIds: ['r-staff'] }]);
  });

  it('stores "Off" as null', async () => {
    await mountPage();
    fireEvent.click(chip('Off'));
    await vi.advanceTimersByTimeAsync(500);
    expect(sent()).toEqual([{ veteranMonths: null, staffRoleIds: ['r-staff'] }]);
  });

  it('sends quick changes once, 500 ms after the last, with the last values', async () => {
    await mountPage();
    fireEvent.click(chip('3 months'));
    await vi.advanceTimersByTimeAsync(300);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Moderator' }));
    await vi.advanceTimersByTimeAsync(300);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Staff' }));
    await vi.advanceTimersByTimeAsync(499);
    expect(sent()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent()).toEqual([{ veteranMonths: 3, staffRoleIds: ['r-mod'] }]);
  });

  it('sends a waiting change at once when the page closes', async () => {
    const page = await mountPage();
    fireEvent.click(chip('24 months'));
    page.unmount();
    expect(sent()).toEqual([{ veteranMonths: 24, staffRoleIds: ['r-staff'] }]);
  });

  it('keeps the page’s values when the save fails', async () => {
    fake.api.setBadgeConfig = vi.fn(async () => Promise.reject(new Error('refused')));
    await mountPage();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Staff' }));
    await vi.advanceTimersByTimeAsync(500);
    expect(toastTexts()).toEqual([['common.error', undefined]]);
    expect((screen.getByRole('checkbox', { name: 'Staff' }) as HTMLInputElement).checked).toBe(false);
    expect(screen.getByText('No roles ticked yet, so nobody has it.')).toBeTruthy();
    expect(chip('12 months').getAttribute('aria-pressed')).toBe('true');
  });
});
