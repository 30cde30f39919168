import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { whisperFocusRequest } from '../../voice/keybinds/whisperFocus';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { flattenTree, readTree } from '../channelTree';
import { ModerationLayer } from './ModerationLayer';
import { closeUserMenu, openUserMenu, type UserMenuRequest } from './openers';
import { resetTestBots } from './testBots';

// The stores the menu reads and the service client it calls, as plain fakes the tests set.
const fake = vi.hoisted(() => ({}) as Record<string, any>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../../voice/keybinds/KeybindsProvider', () => ({
  globalWhisperScope: 'global',
  useKeybinds: () => fake.keybinds,
}));
vi.mock('../../foundation/api/apiClient', () => ({
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../voice/sounds/speech', () => ({ speakText: async () => true }));

const participant = (identity: string, extra: Partial<VoiceParticipant> = {}): VoiceParticipant => ({
  identity,
  name: identity.toUpperCase(),
  avatar: '',
  isLocal: identity === 'me',
  isSpeaking: false,
  isMuted: false,
  isDeafened: false,
  ...extra,
});

function setUp(rights: string[] = [], options: { sharers?: string[]; whispers?: object[] } = {}) {
  fake.voice = {
    joinChannel: vi.fn(),
    leaveChannel: vi.fn(),
    participantVolume: () => 80,
    setParticipantVolume: vi.fn(),
    userVolumeMax: 200,
    isWhisperBlocked: () => false,
    setWhisperBlock: vi.fn(async () => {}),
  };
  fake.chat = {
    me: () => ({ userId: 'me', name: 'Me', avatar: '' }),
    presenceByChannel: {
      c1: [participant('me'), participant('u2'), participant('bot_1', { isBot: true })],
    },
    bodycamSharers: () => (options.sharers ?? []).map((userId) => ({ userId })),
    openDm: vi.fn(),
  };
  fake.roles = { can: (flag: string) => rights.includes(flag), me: () => ({ id: 'me' }) };
  const [items] = createSignal(
    flattenTree(
      readTree({
        categories: [],
        channels: [
          { id: 'c1', name: 'Patrol', position: 0, canMoveTo: true },
          { id: 'c2', name: 'Dispatch', position: 1 },
          { id: 'c3', name: 'Traffic', position: 2, canMoveTo: true },
        ],
      }),
    ),
  );
  fake.channels = { channels: items };
  fake.keybinds = { whispersIn: () => options.whispers ?? [], addWhisper: vi.fn(() => 'new-whisper') };
  fake.api = {
    moveMember: vi.fn(async () => ({ delivered: true })),
    banUser: vi.fn(async () => {}),
    kickMember: vi.fn(async () => {}),
    listTestBots: vi.fn(async () => ({
      bots: [{ id: 'bot_1', name: 'Robo', channelId: 'c1', whisper: { toOwner: true } }],
      max: 5,
      assignable: [],
    })),
    testBotJoin: vi.fn(async () => ({ ok: true })),
  };
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ModerationLayer />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const open = (userId: string, extra: Partial<UserMenuRequest> = {}) =>
  openUserMenu({ user: { userId, name: userId.toUpperCase() }, x: 10, y: 10, ...extra });
const labels = () =>
  [...document.querySelectorAll('[data-menu="context"] [role="menuitem"]')].map((item) => item.textContent);
const choose = (label: string) => fireEvent.click(screen.getByRole('menuitem', { name: label }));

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  resetTestBots();
});
afterEach(() => {
  cleanup();
  closeUserMenu();
  localStorage.clear();
});

describe('the user menu', () => {
  it('offers oneself the id, the move and a disconnect from the channel passed; nothing to do to others', () => {
    setUp(['Kick Members', 'Ban Members', 'Manage Nicknames', 'Whisper User']);
    open('me', { channelId: 'c1' });
    expect(labels()).toEqual(['Copy ID', 'Move to ▸', 'Disconnect']);
  });

  it('offers a member without rights the plain actions, and the move only into channels one may move to', () => {
    setUp();
    open('u2');
    expect(labels()).toEqual([
      'Send message',
      'Tap',
      'Copy ID',
      'Volume (80%) ▸',
      'Move to ▸',
      'Block whispers',
      'Report',
    ]);
    choose('Move to ▸');
    expect(labels()).toEqual(['← Back', 'Patrol', 'Traffic']);
  });

  it.each([
    ['with the channel passed', { channelId: 'c1' }, true],
    ['from the chat, which passes none', {}, false],
  ])('lists the kick %s: %s', (_, extra, kick) => {
    setUp(['Kick Members', 'Manage Nicknames', 'Ban Members', 'Whisper User']);
    open('u2', extra);
    expect(labels()).toEqual([
      'Send message',
      'Tap',
      'Copy ID',
      'Whisper…',
      'Volume (80%) ▸',
      'Move to ▸',
      'Block whispers',
      'Report',
      'Change name',
      ...(kick ? ['Kick from channel'] : []),
      'Ban',
    ]);
  });

  it.each([
    ['an administrator, for a sharer', ['Administrator'], ['u2'], true],
    ['an administrator, for a member not sharing', ['Administrator'], [], false],
    ['anyone else, for a sharer', ['Ban Members'], ['u2'], false],
  ])('offers stopping a bodycam to %s: %s', (_, rights, sharers, shown) => {
    setUp(rights, { sharers });
    open('u2');
    expect(labels().includes('Stop their bodycam')).toBe(shown);
  });

  it('offers a member no store knows what applies to an id alone', () => {
    setUp(['Kick Members']);
    open('stranger');
    expect(labels()).toEqual([
      'Send message',
      'Tap',
      'Copy ID',
      'Volume (80%) ▸',
      'Block whispers',
      'Report',
    ]);
  });

  it('offers a bot its own menu once the bot list is loaded, and moves it into any channel', async () => {
    setUp(['Kick Members', 'Ban Members']);
    open('bot_1', { channelId: 'c1' });
    await waitFor(() => expect(labels().length).toBeGreaterThan(0));
    expect(labels()).toEqual([
      'Talk',
      'Move to ▸',
      'Whisper ▸',
      'Stop whispering',
      'Mute',
      'Leave the channel',
      'Manage test bots',
      'Remove bot',
    ]);
    choose('Whisper ▸');
    expect(labels()).toEqual(['← Back', 'To you', 'Dispatch', 'Traffic']);
    choose('← Back');
    choose('Move to ▸');
    choose('Dispatch');
    await waitFor(() => expect(fake.api.testBotJoin).toHaveBeenCalledWith('bot_1', 'c2'));
    expect(fake.api.moveMember).not.toHaveBeenCalled();
  });

  it('moves a group of members at once into a channel they may be moved to', async () => {
    setUp();
    open('u2', {
      channelId: 'c1',
      group: [
        { userId: 'u2', fromChannel: 'c1', isLocal: false },
        { userId: 'u3', fromChannel: 'c1', isLocal: false },
      ],
    });
    choose('Move 2 members to ▸');
    choose('Traffic');
    await waitFor(() => expect(fake.api.moveMember).toHaveBeenCalledTimes(2));
    expect(fake.api.moveMember.mock.calls).toEqual([
      ['u2', 'c3'],
      ['u3', 'c3'],
    ]);
  });

  it('lists favourite channels first, with a star that toggles them, and keeps the menu open', () => {
    setUp();
    open('u2');
    choose('Move to ▸');
    fireEvent.click(document.querySelector('[data-favorite="c3"]')!);
    choose('← Back');
    choose('Move to ▸');
    expect(labels()).toEqual(['← Back', 'Traffic', 'Patrol']);
    expect(document.querySelector('[data-favorite="c3"]')!.textContent).toBe('★');
    fireEvent.click(document.querySelector('[data-favorite="c3"]')!);
  });

  it("sets a member's volume in steps of 5 up to the engine's maximum, and resets it to 100", () => {
    setUp();
    open('u2');
    choose('Volume (80%) ▸');
    const slider = document.querySelector<HTMLInputElement>('[data-volume-slider]')!;
    expect([slider.min, slider.max, slider.step]).toEqual(['0', '200', '5']);
    fireEvent.input(slider, { target: { value: '135' } });
    choose('Reset volume');
    expect(fake.voice.setParticipantVolume.mock.calls).toEqual([
      ['u2', 135],
      ['u2', 100],
    ]);
  });

  it.each([
    ['makes a whisper shortcut for the member', [], 'new-whisper', 1],
    ['reuses the shortcut the member has', [{ id: 'w7', userId: 'u2' }], 'w7', 0],
  ])('%s and opens the whisper settings', (_, whispers, id, added) => {
    setUp(['Whisper User'], { whispers });
    const asked: unknown[] = [];
    const listen = (event: Event) => asked.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:open-settings', listen);
    open('u2');
    choose('Whisper…');
    window.removeEventListener('tolvo:open-settings', listen);
    expect(fake.keybinds.addWhisper).toHaveBeenCalledTimes(added);
    if (added)
      expect(fake.keybinds.addWhisper).toHaveBeenCalledWith(
        { name: 'Whisper to U2', bind: { code: '' }, channelIds: [], userId: 'u2', userName: 'U2' },
        'global',
      );
    expect(whisperFocusRequest()).toBe(id);
    expect(asked).toEqual([{ tab: 'Whispers' }]);
  });

  it('bans nobody when the reason prompt is cancelled, and without a reason when it is left empty', async () => {
    setUp(['Ban Members']);
    open('u2');
    choose('Ban');
    await screen.findByText('Ban U2? You can give a reason (optional).');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(document.querySelector('[data-dialog="ban"]')).toBeNull());
    expect(fake.api.banUser).not.toHaveBeenCalled();
    open('u2');
    choose('Ban');
    await screen.findByText('Ban U2? You can give a reason (optional).');
    fireEvent.click(screen.getAllByRole('button', { name: 'Ban' }).at(-1)!);
    await waitFor(() => expect(fake.api.banUser).toHaveBeenCalledWith('u2', undefined));
  });
});
