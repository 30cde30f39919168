// The moderation page over a fake REST client, by the rights the member holds: the tools and the switch
// between them, the search jump, the ban candidates and the filter of the banned list, a refused ban, and the
// report queue (merged lists, numbered loads, a removed message's reports, one action at a time, other
// members' text drawn as text).
import { fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { flattenTree, readTree } from '../../channels/channelTree';
import { can, toPermissionBits, type PermissionName } from '../../channels/permissions';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { requestSettingHighlight } from '../../settings/settingHighlight';
import type { SettingsVisibility } from '../../settings/settingsCatalog';
import { searchSettings } from '../../settings/settingsSearch';
import { recordToasts } from '../pageTestKit';
import { ModerationPage } from './ModerationPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  rights: [] as string[],
  users: [] as { id: string; name: string; image: string | null; roleIds: string[] }[],
  cues: [] as number[],
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => {
    const me = () => ({ id: 'me', bypass: false, isAdmin: false, roles: [], permissions: mask(fake.rights) });
    return {
      me,
      users: () => fake.users,
      can: (flag: PermissionName) => can(me(), flag),
      loadUsers: async () => {},
    };
  },
}));
vi.mock('../../channels/ChannelProvider', () => {
  const [channels] = createSignal(
    flattenTree(readTree({ categories: [], channels: [{ id: 'c1', name: 'Patrol', position: 0 }] })),
  );
  return { useChannels: () => ({ channels }) };
});
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: (volume: number) => fake.cues.push(volume) }));

const mask = (rights: string[]) => toPermissionBits(rights);
const BAN = 'Ban Members';
const MANAGE = 'Manage Messages';

const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => toast.key);

type Lists = Record<'open' | 'closed', Record<string, unknown>[]>;
let messageLists: Lists;
let userLists: Lists;
let bans: Record<string, unknown>[];

const at = (minute: number) => `2026-12-01T10:${String(minute).padStart(2, '0')}:00.000Z`;
const messageReport = (id: string, minute: number, fields: object = {}) => ({
  id,
  messageId: 'm1',
  room: 'global',
  authorName: 'Ana',
  authorAvatar: '',
  messageTs: at(0),
  content: 'hello',
  reason: 'spam',
  reporterName: 'Bea',
  createdAt: at(minute),
  status: 'open',
  ...fields,
});
const userReport = (id: string, minute: number, fields: object = {}) => ({
  id,
  targetId: 'u9',
  targetName: 'Cy',
  targetAvatar: '',
  reason: 'harassment',
  reporterName: 'Dee',
  createdAt: at(minute),
  status: 'open',
  ...fields,
});
const fail = (): never => {
  throw new Error('not drawn yet');
};
const ban = (id: string, name: string, banReason = '') => ({ id, name, image: null, banReason });

beforeEach(() => {
  localStorage.setItem('tolvo-cue-volume', '40');
  fake.rights = [BAN, MANAGE];
  fake.cues = [];
  fake.users = [
    { id: 'me', name: 'Me', image: null, roleIds: [] },
    { id: 'u2', name: 'zed', image: null, roleIds: [] },
    { id: 'u3', name: 'Bo (alt)', image: null, roleIds: [] },
    { id: 'u4', name: 'Ana', image: null, roleIds: [] },
  ];
  messageLists = { open: [], closed: [] };
  userLists = { open: [], closed: [] };
  bans = [];
  fake.api = {
    listBans: vi.fn(async () => bans),
    banUser: vi.fn(async () => undefined),
    unbanUser: vi.fn(async () => undefined),
    listMessageReports: vi.fn(async (filter: 'open' | 'closed') => ({ reports: messageLists[filter] })),
    listUserReports: vi.fn(async (filter: 'open' | 'closed') => ({ reports: userLists[filter] })),
    updateMessageReport: vi.fn(async () => undefined),
    updateUserReport: vi.fn(async () => undefined),
    removeMessage: vi.fn(async () => undefined),
  };
});

const mountPage = () =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ModerationPage />
      </ThemeProvider>
    </I18nProvider>
  ));
const tool = (id: string) => document.querySelector(`[data-setting-id="${id}"]`);
function card(id: string) {
  const found = document.querySelector<HTMLElement>(`[data-report="${id}"]`);
  if (!found) throw new Error('no card for the report ' + id);
  return within(found);
}
const shownReports = () =>
  [...document.querySelectorAll('[data-report]')].map((item) => item.getAttribute('data-report'));

describe('the tools by right', () => {
  it.each([
    [[MANAGE], false, 'moderation.reports', 'moderation.bans'],
    [[BAN], false, 'moderation.bans', 'moderation.reports'],
    [[BAN, MANAGE], true, 'moderation.reports', 'moderation.bans'],
  ])('with %j: the switch %s, %s shown and %s not', async (rights, withSwitch, shown, hidden) => {
    fake.rights = rights;
    mountPage();
    await waitFor(() => expect(tool(shown)).not.toBeNull());
    expect(tool(hidden)).toBeNull();
    expect(screen.queryByRole('radiogroup', { name: 'Moderation' }) !== null).toBe(withSwitch);
  });

  it('follows a search jump to the bans, and the switch back to the reports', async () => {
    mountPage();
    requestSettingHighlight('moderation.bans');
    await waitFor(() => expect(tool('moderation.bans')).not.toBeNull());
    fireEvent.click(screen.getByRole('radio', { name: 'Reports' }));
    expect(tool('moderation.reports')).not.toBeNull();
    expect(tool('moderation.bans')).toBeNull();
  });

  it('offers the bans in the settings search only to members who may ban', () => {
    const visibility = (rights: string[]): SettingsVisibility => ({
      can: (flag) => rights.includes(flag),
      bypass: false,
      nimbra: true,
      gps: false,
      krisp: false,
      beta: false,
      betaMember: false,
      gpsHelper: false,
    });
    const found = (rights: string[]) =>
      searchSettings('ban', visibility(rights), 'en').map((result) => result.id);
    expect(found([MANAGE])).not.toContain('moderation.bans');
    expect(found([BAN])).toContain('moderation.bans');
  });
});

describe('bans', () => {
  beforeEach(() => (fake.rights = [BAN]));
  const candidates = () =>
    [...document.querySelectorAll('[data-ban-candidate]')].map((row) =>
      row.getAttribute('data-ban-candidate'),
    );
  const searchField = () => screen.getByPlaceholderText('Search users by name…');

  it('lists the members by name, never oneself nor the banned, and searches names as plain text', async () => {
    bans = [ban('u4', 'Ana')];
    mountPage();
    await waitFor(() => expect(candidates()).toEqual(['u3', 'u2']));
    fireEvent.input(searchField(), { target: { value: '(ALT' } });
    expect(candidates()).toEqual(['u3']);
    fireEvent.input(searchField(), { target: { value: '.*' } });
    expect(candidates()).toEqual([]);
    expect(screen.getByText('No users match your search.')).toBeTruthy();
  });

  it('bans the chosen member with the reason on Enter, then clears the form and lists the ban', async () => {
    mountPage();
    await waitFor(() => expect(candidates()).toContain('u2'));
    fireEvent.input(searchField(), { target: { value: 'ze' } });
    fireEvent.click(document.querySelector('[data-ban-candidate="u2"]')!);
    const reason = screen.getByPlaceholderText('Reason (optional)');
    fireEvent.input(reason, { target: { value: '  raid  ' } });
    bans = [ban('u2', 'zed', 'raid')];
    fireEvent.keyDown(reason, { key: 'Enter' });
    await waitFor(() => expect(document.querySelector('[data-ban="u2"]')).not.toBeNull());
    expect(fake.api.banUser).toHaveBeenCalledWith('u2', 'raid');
    expect(document.querySelector('[data-ban-chosen]')).toBeNull();
    expect((searchField() as HTMLInputElement).value).toBe('');
    expect(candidates()).not.toContain('u2');
  });

  it('keeps the chosen member and the reason when the ban is refused, and says so', async () => {
    fake.api.banUser = vi.fn(async () =>
      Promise.reject(new ApiError('refused', 403, 'target_protected', {})),
    );
    mountPage();
    await waitFor(() => expect(candidates()).toContain('u2'));
    fireEvent.click(document.querySelector('[data-ban-candidate="u2"]')!);
    fireEvent.input(screen.getByPlaceholderText('Reason (optional)'), { target: { value: 'raid' } });
    fireEvent.click(screen.getByRole('button', { name: 'Ban' }));
    await waitFor(() => expect(toastKeys()).toEqual(['common.error']));
    expect(document.querySelector('[data-ban-chosen="u2"]')).not.toBeNull();
    expect((screen.getByPlaceholderText('Reason (optional)') as HTMLInputElement).value).toBe('raid');
  });

  it('says a refused unban and keeps the ban listed', async () => {
    bans = [ban('u2', 'zed')];
    fake.api.unbanUser = vi.fn(async () => Promise.reject(new Error('offline')));
    mountPage();
    const row = within(await waitFor(() => document.querySelector<HTMLElement>('[data-ban="u2"]') ?? fail()));
    expect(row.getByText('No reason given')).toBeTruthy();
    fireEvent.click(row.getByRole('button', { name: 'Unban' }));
    await waitFor(() => expect(toastKeys()).toEqual(['common.error']));
    expect(document.querySelector('[data-ban="u2"]')).not.toBeNull();
  });

  it.each([
    [5, false],
    [6, true],
  ])('with %i bans the filter field is shown: %s', async (count, shown) => {
    bans = Array.from({ length: count }, (_, index) => ban('b' + index, 'Banned ' + index, 'spam'));
    mountPage();
    await waitFor(() => expect(document.querySelectorAll('[data-ban]')).toHaveLength(count));
    expect(screen.queryByPlaceholderText('Filter banned users…') !== null).toBe(shown);
  });

  it('filters the banned list by name or reason', async () => {
    bans = [
      ...Array.from({ length: 5 }, (_, index) => ban('b' + index, 'Banned ' + index)),
      ban('r', 'Quiet', 'Raid [x]'),
    ];
    mountPage();
    const filter = await screen.findByPlaceholderText('Filter banned users…');
    const listed = () =>
      [...document.querySelectorAll('[data-ban]')].map((row) => row.getAttribute('data-ban'));
    fireEvent.input(filter, { target: { value: 'raid [' } });
    expect(listed()).toEqual(['r']);
    fireEvent.input(filter, { target: { value: 'banned 3' } });
    expect(listed()).toEqual(['b3']);
    fireEvent.input(filter, { target: { value: 'nobody' } });
    expect(screen.getByText('No users match your search.')).toBeTruthy();
  });
});

describe('the report queue', () => {
  beforeEach(() => (fake.rights = [MANAGE]));

  it('merges both lists newest first', async () => {
    messageLists.open = [messageReport('m-old', 1), messageReport('m-new', 9)];
    userLists.open = [userReport('u-mid', 5)];
    mountPage();
    await waitFor(() => expect(shownReports()).toEqual(['m-new', 'u-mid', 'm-old']));
    expect(card('u-mid').getByText('User')).toBeTruthy();
    expect(card('u-mid').getByText('u9')).toBeTruthy();
  });

  it('draws reported text as text with its line breaks, and names the room', async () => {
    const content = '<img src=x onerror="alert(1)">\nsecond line';
    const note = '<b>see</b>\nabove';
    messageLists.open = [
      messageReport('r1', 1, { content, note }),
      messageReport('r2', 2, { room: 'channel_c1' }),
      messageReport('r3', 3, { room: 'channel_gone' }),
      messageReport('r4', 4, { room: 'dm_u1_u2' }),
    ];
    mountPage();
    await waitFor(() => expect(shownReports()).toHaveLength(4));
    const first = document.querySelector('[data-report="r1"]')!;
    expect(first.querySelector('img')).toBeNull();
    expect(first.querySelector('b')).toBeNull();
    expect(card('r1').getByText(content, { normalizer: (text) => text }).className).toContain(
      'whitespace-pre-wrap',
    );
    expect(card('r1').getByText(`“${note}”`, { normalizer: (text) => text })).toBeTruthy();
    expect(card('r1').getByText(/^Global chat · /)).toBeTruthy();
    expect(card('r2').getByText(/^#Patrol · /)).toBeTruthy();
    expect(card('r3').getByText(/^Channel · /)).toBeTruthy();
    expect(card('r4').getByText(/^Direct message · /)).toBeTruthy();
  });

  it('removes the message once and drops every open report of it', async () => {
    messageLists.open = [
      messageReport('r1', 1),
      messageReport('r2', 2),
      messageReport('r3', 3, { messageId: 'm2' }),
    ];
    mountPage();
    await waitFor(() => expect(shownReports()).toEqual(['r3', 'r2', 'r1']));
    fireEvent.click(card('r1').getByRole('button', { name: 'Remove message' }));
    await waitFor(() => expect(shownReports()).toEqual(['r3']));
    expect(fake.api.removeMessage).toHaveBeenCalledTimes(1);
    expect(fake.api.removeMessage).toHaveBeenCalledWith('m1');
  });

  it('keeps the reports when the removal is refused, with its toast and the cue at the cue volume', async () => {
    messageLists.open = [messageReport('r1', 1)];
    fake.api.removeMessage = vi.fn(async () => Promise.reject(new ApiError('no', 403, 'outranked', {})));
    mountPage();
    fireEvent.click((await waitFor(() => card('r1'))).getByRole('button', { name: 'Remove message' }));
    await waitFor(() => expect(toastKeys()).toEqual(['chat.removeOutranked']));
    expect(fake.cues).toEqual([0.4]);
    expect(shownReports()).toEqual(['r1']);
  });

  it('keeps the closed list when a slow open load ends after it', async () => {
    let answerOpen!: (value: unknown) => void;
    fake.api.listMessageReports = vi.fn((filter: 'open' | 'closed') =>
      filter === 'open'
        ? new Promise((resolve) => (answerOpen = resolve))
        : Promise.resolve({ reports: [messageReport('closed-1', 1, { status: 'dismissed' })] }),
    );
    mountPage();
    fireEvent.click(screen.getByRole('tab', { name: 'Closed' }));
    await waitFor(() => expect(shownReports()).toEqual(['closed-1']));
    answerOpen({ reports: [messageReport('open-1', 2)] });
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Refresh' }).hasAttribute('disabled')).toBe(false),
    );
    expect(shownReports()).toEqual(['closed-1']);
    expect(card('closed-1').getByText('Dismissed')).toBeTruthy();
  });

  it('runs one action at a time on a report and drops it once its status is set', async () => {
    userLists.open = [userReport('u1', 1)];
    let finish!: () => void;
    fake.api.updateUserReport = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    mountPage();
    fireEvent.click((await waitFor(() => card('u1'))).getByRole('button', { name: 'Dismiss' }));
    const resolve = card('u1').getByRole('button', { name: 'Mark resolved' });
    expect(resolve.hasAttribute('disabled')).toBe(true);
    fireEvent.click(resolve);
    expect(fake.api.updateUserReport).toHaveBeenCalledTimes(1);
    expect(fake.api.updateUserReport).toHaveBeenCalledWith('u1', 'dismissed');
    finish();
    await waitFor(() => expect(shownReports()).toEqual([]));
    expect(screen.getByText('No open reports')).toBeTruthy();
  });

  it('keeps a report whose status change is refused, and says so', async () => {
    messageLists.closed = [messageReport('r1', 1, { status: 'dismissed', resolvedBy: 'Mod' })];
    fake.api.updateMessageReport = vi.fn(async () => Promise.reject(new Error('offline')));
    mountPage();
    fireEvent.click(screen.getByRole('tab', { name: 'Closed' }));
    fireEvent.click((await waitFor(() => card('r1'))).getByRole('button', { name: 'Reopen' }));
    await waitFor(() => expect(toastKeys()).toEqual(['common.error']));
    expect(card('r1').getByText('Dismissed by Mod')).toBeTruthy();
  });

  it('loads again when the service says the reports changed', async () => {
    mountPage();
    await screen.findByText('No open reports');
    userLists.open = [userReport('u1', 1)];
    window.dispatchEvent(new Event('tolvo:reports-changed'));
    await waitFor(() => expect(shownReports()).toEqual(['u1']));
  });
});
