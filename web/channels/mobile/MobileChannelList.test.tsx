import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flattenTree, readTree } from '../channelTree';
import { enTexts } from '../../i18n/en';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { recordToasts } from '../../community/pageTestKit';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { MobileChannelList } from './MobileChannelList';
import { renderMobile } from '../../voice/mobile/mobileTestKit';

const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: vi.fn() }));
const api = vi.hoisted(() => ({
  userInfo: vi.fn(),
  kickMember: vi.fn(async () => undefined),
  addRoleMember: vi.fn(async () => undefined),
  removeRoleMember: vi.fn(async () => undefined),
}));
vi.mock('../../foundation/api/apiClient', () => ({ apiClient: api }));

const member = (identity: string, extra: Partial<VoiceParticipant> = {}): VoiceParticipant => ({
  identity,
  name: identity.toUpperCase(),
  avatar: '',
  isLocal: false,
  isSpeaking: false,
  isMuted: false,
  isDeafened: false,
  ...extra,
});

const role = { id: 'r1', name: 'Officer', color: '#ff0000', icon: null, position: 1, groupId: null };

function setUp(rights: string[] = [], options: { assignable?: boolean } = {}) {
  const [current, setCurrent] = createSignal<string | null>('c1');
  fake.voice = {
    currentChannelId: current,
    connecting: () => false,
    speakingIds: () => new Set(['talker']),
    speakingFresh: () => true,
    localSpeaking: () => false,
    joinChannel: vi.fn(async (id: string) => void setCurrent(id)),
    leaveChannel: vi.fn(async () => void setCurrent(null)),
    participantVolume: () => 100,
    setParticipantVolume: vi.fn(),
    userVolumeMax: 200,
    startWhisper: vi.fn(),
    stopWhisper: vi.fn(),
  };
  fake.chat = {
    me: () => ({ userId: 'me', name: 'Me', avatar: '' }),
    presenceByChannel: {
      c1: [member('me', { isLocal: true }), member('talker'), member('bot', { isBot: true })],
      c2: [member('quiet', { isSpeaking: true })],
    },
    channelCounts: {},
    channelStatuses: () => ({ c2: { text: 'Busy' } }),
    openDm: vi.fn(),
  };
  fake.roles = {
    can: (flag: string) => rights.includes(flag),
    roles: () => [role],
    groups: () => [],
    canAssignRole: () => options.assignable === true,
  };
  const items = flattenTree(
    readTree({
      categories: [{ id: 'cat', name: 'Police', parentId: null, position: 0 }],
      channels: [
        { id: 'c1', name: 'Patrol', categoryId: 'cat', position: 0, canMoveTo: true },
        { id: 'c2', name: 'Dispatch', categoryId: 'cat', position: 1, userLimit: 5, canMoveTo: true },
        { id: 'vault', name: 'Vault', categoryId: 'cat', position: 2, locked: true },
      ],
    }),
  );
  fake.channels = { channels: () => items };
  const onOpenChat = vi.fn();
  renderMobile(() => <MobileChannelList onOpenChat={onOpenChat} />);
  return { voice: fake.voice as Record<string, ReturnType<typeof vi.fn>>, onOpenChat };
}

const memberRow = (id: string) => document.querySelector(`[data-member-row="${id}"]`) as HTMLElement;
const channelButton = (id: string) =>
  document.querySelector(`[data-channel-id="${id}"] > button`) as HTMLButtonElement;
const sheetButtons = () =>
  [...document.querySelectorAll('[role="dialog"] button')].map((button) => button.textContent);

const toasts = recordToasts();
beforeEach(() => {
  api.userInfo.mockReset().mockResolvedValue({ roleIds: [] });
  api.kickMember.mockClear();
});
afterEach(() => resolveConfirm(false));

describe('MobileChannelList', () => {
  it('shows the tree with counts, statuses and the speaking rings', () => {
    setUp();
    expect(channelButton('c2').textContent).toContain('1/5');
    expect(channelButton('c2').textContent).toContain('Busy');
    expect(channelButton('c1').textContent).toContain('3');
    // In the current channel the engine's set decides; elsewhere the member's own flag.
    expect(memberRow('talker').dataset.speaking).toBe('true');
    expect(memberRow('me').dataset.speaking).toBe('false');
    expect(memberRow('quiet').dataset.speaking).toBe('true');
  });

  it('joins another channel, refuses a locked one with the error toast', () => {
    const { voice } = setUp();
    fireEvent.click(channelButton('c1'));
    expect(voice.joinChannel).not.toHaveBeenCalled();
    fireEvent.click(channelButton('vault'));
    expect(voice.joinChannel).not.toHaveBeenCalled();
    expect(toasts).toMatchObject([{ kind: 'error', key: 'mobile.channelLocked' }]);
    fireEvent.click(channelButton('c2'));
    expect(voice.joinChannel).toHaveBeenCalledWith('c2');
  });

  it('searching by a member name shows their channel without the header', () => {
    setUp();
    fireEvent.input(screen.getByPlaceholderText(enTexts['mobile.channels.search']), {
      target: { value: 'QUI' },
    });
    expect(
      [...document.querySelectorAll('[data-channel-id]')].map((row) => row.getAttribute('data-channel-id')),
    ).toEqual(['c2']);
    expect(document.querySelector('[data-category-id]')).toBeNull();
  });

  it('opens the sheet for members but not for bots', () => {
    setUp();
    fireEvent.click(memberRow('bot'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(memberRow('talker'));
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});

describe('MobileMemberSheet', () => {
  it.each([
    ['without role rights: only leaving', false, [enTexts['mobile.voice.leave']]],
    [
      'with role rights: roles and leaving',
      true,
      [enTexts['mobile.member.roles'], enTexts['mobile.voice.leave']],
    ],
  ])("one's own sheet, %s", async (_, assignable, expected) => {
    setUp(['Whisper User', 'Kick Members', 'Manage Nicknames'], { assignable });
    fireEvent.click(memberRow('me'));
    await waitFor(() => expect(api.userInfo).toHaveBeenCalledWith('me'));
    expect(sheetButtons()).toEqual(expected);
  });

  it('shows the rights-gated actions on another member', () => {
    setUp(['Whisper User', 'Kick Members', 'Manage Nicknames']);
    fireEvent.click(memberRow('talker'));
    expect(sheetButtons()).toEqual([
      enTexts['mobile.member.message'],
      enTexts['mobile.member.holdToWhisper'],
      enTexts['mobile.member.moveTo'],
      enTexts['usermenu.nickname'],
      enTexts['mobile.member.kick'],
    ]);
  });

  it.each([
    ['yes', true, 1],
    ['no', false, 0],
  ])('kick asks first and closes the sheet on %s', async (_, answer, kicks) => {
    setUp(['Kick Members']);
    fireEvent.click(memberRow('talker'));
    fireEvent.click(screen.getByText(enTexts['mobile.member.kick']));
    expect(pendingConfirm()).toMatchObject({
      titleKey: 'mobile.member.kick',
      params: { name: 'TALKER' },
      danger: true,
    });
    expect(api.kickMember).not.toHaveBeenCalled();
    resolveConfirm(answer);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(api.kickMember).toHaveBeenCalledTimes(kicks);
  });

  it('keeps the role toggles disabled while the info cannot be loaded', async () => {
    api.userInfo.mockRejectedValue(new Error('offline'));
    setUp([], { assignable: true });
    fireEvent.click(memberRow('talker'));
    fireEvent.click(screen.getByText(enTexts['mobile.member.roles']));
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('member info failed', expect.any(Error)));
    expect((document.querySelector('[data-role-toggle="r1"]') as HTMLButtonElement).disabled).toBe(true);
  });

  it('holds a whisper to that member only, without vibration, while pressed', () => {
    const vibrate = vi.fn();
    Object.defineProperty(navigator, 'vibrate', { value: vibrate, configurable: true });
    const { voice } = setUp(['Whisper User']);
    fireEvent.click(memberRow('talker'));
    const button = screen.getByText(enTexts['mobile.member.holdToWhisper']);
    fireEvent.pointerDown(button, { pointerId: 1 });
    expect(voice.startWhisper).toHaveBeenCalledWith([], ['talker']);
    expect(button.getAttribute('aria-pressed')).toBe('true');
    fireEvent.pointerUp(button, { pointerId: 1 });
    expect(voice.stopWhisper).toHaveBeenCalledTimes(1);
    expect(vibrate).not.toHaveBeenCalled();
  });
});
