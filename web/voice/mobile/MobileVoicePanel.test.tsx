// The voice panel over fake stores: the pinned whispers hold one whisper at a time, whatever the fingers do.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { FAV_WHISPERS_KEY } from '../../foundation/mobile/mobilePreferences';
import { fakeStores, renderMobile, resetFakeStores } from './mobileTestKit';
import { MobileVoicePanel } from './MobileVoicePanel';

vi.mock('../VoiceProvider', async () => (await import('./mobileTestKit')).fakeModules.voice);
vi.mock('../realtime/ChatProvider', async () => (await import('./mobileTestKit')).fakeModules.chat);
vi.mock('../../channels/ChannelProvider', async () => (await import('./mobileTestKit')).fakeModules.channels);
vi.mock('../keybinds/KeybindsProvider', async () => (await import('./mobileTestKit')).fakeModules.keybinds);

const whisper = (id: string, fields: Partial<WhisperShortcut> = {}): WhisperShortcut => ({
  id,
  name: id.toUpperCase(),
  bind: { code: '' } as WhisperShortcut['bind'],
  channelIds: [],
  ...fields,
});

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  resetFakeStores();
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

it('pins the reply and the whispers with a target, and holds only the first of two pressed at once', () => {
  localStorage.setItem(FAV_WHISPERS_KEY, JSON.stringify(['reply', 'a', 'b', 'none', 7]));
  const { keybinds, voice } = fakeStores.current;
  keybinds.setWhispers([
    whisper('b', { userId: 'u9' }),
    whisper('a', { channelIds: ['c1', 'c2'], private: true }),
    whisper('none'),
    whisper('unpinned', { channelIds: ['c3'] }),
  ]);
  renderMobile(() => <MobileVoicePanel />);
  const pinned = [...document.querySelectorAll<HTMLElement>('[data-favorite-whisper]')];
  expect(pinned.map((button) => button.dataset.favoriteWhisper)).toEqual(['reply', 'b', 'a']);

  fireEvent.pointerDown(screen.getByText('A'), { pointerId: 1 });
  fireEvent.pointerDown(screen.getByText('B'), { pointerId: 2 });
  expect(voice.startWhisper.mock.calls).toEqual([[['c1', 'c2'], [], { private: true }]]);
  fireEvent.pointerUp(screen.getByText('B'), { pointerId: 2 });
  expect(voice.stopWhisper).not.toHaveBeenCalled();
  fireEvent.pointerUp(screen.getByText('A'), { pointerId: 1 });
  expect(voice.stopWhisper).toHaveBeenCalledTimes(1);
  fireEvent.pointerDown(screen.getByText('Reply'), { pointerId: 3 });
  expect(voice.startWhisperReply).toHaveBeenCalledTimes(1);
});

it('names the last whisperer under the reply button', () => {
  localStorage.setItem(FAV_WHISPERS_KEY, '["reply"]');
  const { voice } = fakeStores.current;
  voice.setWhisperHistory([
    { id: 'w', dir: 'in', name: 'Luis', channelIds: [], direct: true, reply: false, ts: Date.now() },
  ]);
  renderMobile(() => <MobileVoicePanel />);
  expect(screen.getByText('Reply').parentElement?.textContent).toBe('ReplyLuis');
});
