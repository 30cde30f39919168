import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmHost, onToast, type Toast } from '../../foundation/feedback';
import { I18nProvider } from '../../i18n/I18nProvider';
import { flattenTree, readTree } from '../channelTree';
import { reportedUser } from '../moderation/openers';
import { RoleProvider } from '../roles/RoleProvider';
import { fakeRoleService, meRecord } from '../roles/roleTestService';
import type { RoleService } from '../roles/roleStore';
import { ProfileCardHost } from './ProfileCard';
import { closeProfileCard, openProfileCard } from './profileCardOpener';

// The voice, realtime and channel stores the card reads, and the service client, as fakes the tests set.
const fake = vi.hoisted(() => ({}) as Record<string, any>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../../foundation/api/apiClient', () => ({
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));

const MANAGE_MEMBERS = 2 ** 12;
const BYPASS_DM_BLOCK = 2 ** 30;

function setUp(info: Record<string, unknown>, permissions = MANAGE_MEMBERS) {
  localStorage.setItem('tolvo-locale', 'en');
  const [current, setCurrent] = createSignal<string | null>('c1');
  fake.voice = { currentChannelId: current, joinChannel: vi.fn(async (id: string) => setCurrent(id)) };
  fake.chat = {
    me: () => ({ userId: 'me', name: 'Me', avatar: '' }),
    presenceByChannel: {
      c1: [{ identity: 'me' }],
      c2: [{ identity: 'u2' }],
      c3: [{ identity: 'u3', isWhisper: true }],
    },
    openDm: vi.fn(),
  };
  const [items] = createSignal(
    flattenTree(
      readTree({
        categories: [],
        channels: [
          { id: 'c1', name: 'Patrol', position: 0 },
          { id: 'c2', name: 'Dispatch', position: 1 },
        ],
      }),
    ),
  );
  fake.channels = { channels: items };
  const roleService = fakeRoleService();
  roleService.me.mockResolvedValue({
    ...meRecord,
    permissions: String(permissions),
    roles: [{ permissions: String(permissions), position: 0 }],
  });
  fake.api = {
    userInfo: vi.fn(async () => info),
    addRoleMember: vi.fn(async () => undefined),
    removeRoleMember: vi.fn(async () => undefined),
  };
  render(() => (
    <I18nProvider>
      <RoleProvider service={roleService as unknown as RoleService}>
        <ProfileCardHost />
        <ConfirmHost />
      </RoleProvider>
    </I18nProvider>
  ));
}

const open = (userId: string, name = 'Known') =>
  openProfileCard({ user: { userId, name, avatar: 'caller.png' }, x: 20, y: 20 });
const card = () => document.querySelector('[data-profile-card]') as HTMLElement;

beforeEach(() => closeProfileCard());
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the profile card', () => {
  it('shows the profile name, style, badges, identity and the member’s channel', async () => {
    setUp({
      profile: { name: 'Officer Bo', occupation: 'Patrol', bio: 'Line one\nLine two', playtime: '12 h' },
      nickname: 'Nick',
      style: { name: { effect: 'neon', color1: '#ff00ff' }, primaryColor: '#112233' },
      badges: [{ id: 'mentor', grantedAt: '2026-01-01' }],
      realName: 'Bob',
      discordId: 'd1',
      robloxId: 77,
      robloxUsername: 'bo_rbx',
      roleIds: ['low'],
    });
    open('u2');
    await waitFor(() => expect(card().textContent).toContain('Officer Bo'));
    expect(card().querySelector('[data-card-subtitle]')!.textContent).toBe('Patrol');
    expect(card().querySelector('.name-fx-neon')).not.toBeNull();
    expect(card().querySelector('[data-card-header="banner"]')).not.toBeNull();
    expect(card().style.background).toContain('linear-gradient');
    expect(card().querySelector('[data-badge="mentor"]')).not.toBeNull();
    expect(card().textContent).toContain('Line one\nLine two');
    expect(card().textContent).toContain('Bob (d1)');
    expect(card().textContent).toContain('bo_rbx (77)');
    await waitFor(() => expect(card().querySelector('[data-role-chip="low"]')).not.toBeNull());

    const join = card().querySelector('[data-card-channel="c2"]') as HTMLButtonElement;
    expect(join.textContent).toContain('Dispatch');
    fireEvent.click(join);
    await screen.findByRole('dialog', { name: 'Dispatch' });
    fireEvent.click(screen.getByRole('button', { name: 'Join channel' }));
    await waitFor(() => expect(fake.voice.joinChannel).toHaveBeenCalledWith('c2'));
    await waitFor(() => expect(card()).toBeNull());
  });

  it('keeps the caller’s data when the info fails, and names the own current channel', async () => {
    setUp({});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.api.userInfo.mockRejectedValue(new Error('offline'));
    open('me', 'Me Myself');
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith('Failed to load user info:', expect.any(Error)),
    );
    expect(card().textContent).toContain('Me Myself');
    expect(card().querySelector('[data-card-header="plain"] img')?.getAttribute('src')).toBe('caller.png');
    expect(card().querySelector('[data-card-channel="c1"]')!.textContent).toContain('Your channel');
    expect(card().querySelector('[data-card-action="message"]')).toBeNull();
    expect(card().querySelector('[data-card-identity]')).toBeNull();
  });

  it.each([
    ['open direct messages', { allowDms: true }, MANAGE_MEMBERS, false],
    ['closed direct messages', { allowDms: false }, MANAGE_MEMBERS, true],
    [
      'closed direct messages with Bypass DM Block',
      { allowDms: false },
      MANAGE_MEMBERS | BYPASS_DM_BLOCK,
      false,
    ],
  ])('a member with %s', async (_name, info, permissions, disabled) => {
    setUp(info, permissions);
    open('u3');
    await waitFor(() => expect(fake.api.userInfo).toHaveBeenCalled());
    const message = () => card().querySelector('[data-card-action="message"]') as HTMLButtonElement;
    await waitFor(() => expect(message().disabled).toBe(disabled));
    // A whisperer is not in the channel it whispers into.
    expect(card().textContent).toContain('Not in a voice channel');
    if (!disabled) {
      fireEvent.click(message());
      expect(fake.chat.openDm).toHaveBeenCalledWith({ userId: 'u3', name: 'Known', avatar: 'caller.png' });
      expect(card()).toBeNull();
    }
  });

  it('removes an assignable role and puts back a refused one with a toast', async () => {
    setUp({ roleIds: ['low', 'mid', 'top'] });
    open('u2');
    await waitFor(() => expect(card().querySelector('[data-remove-role="low"]')).not.toBeNull());
    // The top rank is the viewer's own: it is no one's to hand out.
    expect(card().querySelector('[data-role-chip="top"]')).not.toBeNull();
    expect(card().querySelector('[data-remove-role="top"]')).toBeNull();
    fireEvent.click(card().querySelector('[data-remove-role="low"]')!);
    await waitFor(() => expect(card().querySelector('[data-role-chip="low"]')).toBeNull());
    expect(fake.api.removeRoleMember).toHaveBeenCalledWith('low', 'u2');

    vi.spyOn(console, 'error').mockImplementation(() => {});
    const toasts: Toast[] = [];
    const stop = onToast((toast) => toasts.push(toast));
    fake.api.removeRoleMember.mockRejectedValueOnce(new Error('refused'));
    fireEvent.click(card().querySelector('[data-remove-role="mid"]')!);
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['profilemodal.roleFailed']));
    expect(card().querySelector('[data-role-chip="mid"]')).not.toBeNull();
    stop();

    fireEvent.click(card().querySelector('[data-add-role]')!);
    fireEvent.click(card().querySelector('[data-pick-role="low"]')!);
    await waitFor(() => expect(card().querySelector('[data-role-chip="low"]')).not.toBeNull());
    expect(fake.api.addRoleMember).toHaveBeenCalledWith('low', 'u2');
  });

  it('reports the member through the report dialog and closes', async () => {
    setUp({ profile: { name: 'Officer Bo' } });
    open('u2');
    await waitFor(() => expect(card().textContent).toContain('Officer Bo'));
    fireEvent.click(card().querySelector('[data-card-action="report"]')!);
    expect(reportedUser()).toEqual({ userId: 'u2', name: 'Officer Bo', avatar: 'caller.png' });
    expect(card()).toBeNull();
  });

  it('closes on a click outside and on a right click', async () => {
    setUp({});
    open('u2');
    await waitFor(() => expect(card()).not.toBeNull());
    fireEvent.mouseDown(card());
    expect(card()).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(card()).toBeNull();
    open('u2');
    await waitFor(() => expect(card()).not.toBeNull());
    fireEvent.contextMenu(card());
    expect(card()).toBeNull();
  });
});
