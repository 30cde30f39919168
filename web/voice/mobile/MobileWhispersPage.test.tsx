import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enTexts } from '../../i18n/en';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { recordToasts } from '../../community/pageTestKit';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { FAV_WHISPERS_KEY } from '../../foundation/mobile/mobilePreferences';
import { renderMobile } from './mobileTestKit';
import { MobileWhispersPage } from './MobileWhispersPage';

const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../channels/ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../keybinds/KeybindsProvider', async (original) => ({
  ...(await original<object>()),
  useKeybinds: () => fake.keybinds,
}));
const files = vi.hoisted(() => ({ openFile: vi.fn() }));
vi.mock('../../foundation/fileTransfer', () => ({ jsonFileKind: {}, openFile: files.openFile }));

const whisper = (id: string, extra: Partial<WhisperShortcut> = {}): WhisperShortcut => ({
  id,
  name: id.toUpperCase(),
  bind: { code: '' },
  channelIds: [],
  ...extra,
});

function setUp() {
  const [global, setGlobal] = createSignal([
    whisper('team', { channelIds: ['c1', 'gone'] }),
    whisper('ana', { userId: 'u2', userName: 'Ana' }),
    whisper('empty'),
  ]);
  const profile = [whisper('prof', { channelIds: ['c1'] })];
  fake.voice = {
    currentChannelId: () => 'c1',
    whisperHistory: () => [],
    startWhisper: vi.fn(),
    startWhisperReply: vi.fn(),
    stopWhisper: vi.fn(),
  };
  fake.channels = { channels: () => [{ type: 'channel', id: 'c1', name: 'Patrol' }] };
  fake.keybinds = {
    get whispers() {
      return [...global(), ...profile];
    },
    whispersIn: (scope: string) => (scope === 'global' ? global() : profile),
    removeWhisper: vi.fn((id: string) => setGlobal((list) => list.filter((entry) => entry.id !== id))),
    importWhispers: vi.fn(),
  };
  renderMobile(() => <MobileWhispersPage />);
  return {
    voice: fake.voice as Record<string, ReturnType<typeof vi.fn>>,
    keybinds: fake.keybinds as Record<string, ReturnType<typeof vi.fn>>,
  };
}

const tile = (id: string) => document.querySelector(`[data-whisper-tile="${id}"]`) as HTMLElement;
const tiles = () =>
  [...document.querySelectorAll('[data-whisper-tile]')].map((entry) =>
    entry.getAttribute('data-whisper-tile'),
  );

const toasts = recordToasts();
beforeEach(() => files.openFile.mockReset());
afterEach(() => resolveConfirm(false));

describe('MobileWhispersPage', () => {
  it('shows the reply tile and the whispers that have a target, with their targets', () => {
    setUp();
    expect(tiles()).toEqual(['reply', 'team', 'ana', 'prof']);
    expect(tile('team').textContent).toContain(`Patrol, ${enTexts['mobile.whispers.unknownChannel']}`);
    expect(tile('ana').textContent).toContain('Ana');
    expect(tile('reply').textContent).toContain(enTexts['mobile.whispers.replyNobody']);
  });

  it('whispers while a tile is held, but a star only pins', () => {
    const { voice } = setUp();
    const star = document.querySelector('[data-favorite-whisper="team"]') as HTMLElement;
    fireEvent.pointerDown(star, { pointerId: 1 });
    fireEvent.click(star);
    fireEvent.pointerUp(star, { pointerId: 1 });
    expect(voice.startWhisper).not.toHaveBeenCalled();
    expect(JSON.parse(localStorage.getItem(FAV_WHISPERS_KEY)!)).toEqual(['team']);
    fireEvent.pointerDown(tile('ana'), { pointerId: 2 });
    expect(voice.startWhisper).toHaveBeenCalledWith([], ['u2'], { private: false });
    fireEvent.pointerUp(tile('ana'), { pointerId: 2 });
    expect(voice.stopWhisper).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a global whisper is removed', 'team', 1, []],
    [
      'a profile whisper is kept with a notice',
      'prof',
      0,
      [{ kind: 'info', key: 'mobile.whispers.profileOnly' }],
    ],
  ])('delete: %s', async (_, id, removals, expectedToasts) => {
    const { keybinds } = setUp();
    fireEvent.click(screen.getByText(enTexts['mobile.whispers.editMode']));
    expect(tiles()).not.toContain('reply');
    fireEvent.click(document.querySelector(`[data-delete-whisper="${id}"]`)!);
    expect(pendingConfirm()).toMatchObject({ messageKey: 'mobile.whispers.deleteConfirm', danger: true });
    resolveConfirm(true);
    await waitFor(() => expect(toasts.length + keybinds.removeWhisper.mock.calls.length).toBeGreaterThan(0));
    expect(keybinds.removeWhisper).toHaveBeenCalledTimes(removals);
    expect(toasts).toMatchObject(expectedToasts);
    expect(tiles().includes(id)).toBe(removals === 0);
  });

  it.each([
    [
      'a whispers file merges into the global set',
      JSON.stringify({ whispers: [{ name: 'X', bind: { code: '' }, channelIds: ['c1'] }] }),
      { kind: 'success', key: 'mobile.whispers.imported', params: { count: 1 } },
      1,
    ],
    [
      'a file without whispers fails',
      '{"whispers": []}',
      { kind: 'error', key: 'mobile.whispers.importFailed' },
      0,
    ],
  ])('import: %s', async (_, text, toast, imports) => {
    files.openFile.mockResolvedValue(text);
    const { keybinds } = setUp();
    fireEvent.click(screen.getByText(enTexts['mobile.whispers.import']));
    await waitFor(() => expect(toasts).toMatchObject([toast]));
    expect(keybinds.importWhispers).toHaveBeenCalledTimes(imports);
    if (imports) expect(keybinds.importWhispers.mock.calls[0].slice(1)).toEqual(['merge', 'global']);
    else expect(console.error).toHaveBeenCalledWith('whisper import failed', expect.any(Error));
  });
});
