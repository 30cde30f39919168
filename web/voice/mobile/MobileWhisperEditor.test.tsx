import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { recordToasts } from '../../community/pageTestKit';
import { MobileWhisperEditor } from './MobileWhisperEditor';

const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../../channels/ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../keybinds/KeybindsProvider', async (original) => ({
  ...(await original<object>()),
  useKeybinds: () => fake.keybinds,
}));

const globalOne: WhisperShortcut = { id: 'g', name: 'Old', bind: { code: 'KeyG' }, channelIds: ['a'] };
const profileOne: WhisperShortcut = { id: 'p', name: 'Prof', bind: { code: '' }, channelIds: ['a'] };

function open(whisper?: WhisperShortcut) {
  fake.channels = {
    channels: () => [
      { type: 'separator', id: 's' },
      { type: 'channel', id: 'a', name: 'Alpha', locked: false },
      { type: 'channel', id: 'b', name: 'Bravo', locked: false },
      { type: 'channel', id: 'v', name: 'Vault', locked: true, canWhisper: false },
      { type: 'channel', id: 'w', name: 'Watch', locked: true, canWhisper: true },
    ],
  };
  fake.keybinds = {
    whispersIn: (scope: string) => (scope === 'global' ? [globalOne] : []),
    addWhisper: vi.fn(),
    updateWhisper: vi.fn(),
  };
  const onClose = vi.fn();
  render(() => (
    <I18nProvider>
      <MobileWhisperEditor whisper={whisper} onClose={onClose} />
    </I18nProvider>
  ));
  return { keybinds: fake.keybinds as Record<string, ReturnType<typeof vi.fn>>, onClose };
}

const box = (id: string) => document.querySelector(`[data-whisper-channel="${id}"]`) as HTMLInputElement;
const save = () => fireEvent.click(document.querySelector('[data-whisper-save]')!);

const toasts = recordToasts();

describe('MobileWhisperEditor', () => {
  it('adds a new whisper named after its channels, locked ones without the whisper right disabled', () => {
    const { keybinds, onClose } = open();
    expect([box('v').disabled, box('w').disabled]).toEqual([true, false]);
    save();
    expect(toasts).toMatchObject([{ kind: 'error', key: 'mobile.whispers.pickChannel' }]);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.change(box('b'));
    fireEvent.change(box('a'));
    save();
    expect(keybinds.addWhisper).toHaveBeenCalledWith(
      { name: 'Alpha + Bravo', bind: { code: '' }, channelIds: ['a', 'b'] },
      'global',
    );
    expect(onClose).toHaveBeenCalled();
  });

  it('updates a global whisper and refuses a profile one', () => {
    const first = open(globalOne);
    fireEvent.change(box('b'));
    save();
    expect(first.keybinds.updateWhisper).toHaveBeenCalledWith(
      'g',
      { name: 'Old', channelIds: ['a', 'b'] },
      'global',
    );
    cleanup();
    const second = open(profileOne);
    save();
    expect(second.keybinds.updateWhisper).not.toHaveBeenCalled();
    expect(toasts).toMatchObject([{ kind: 'info', key: 'mobile.whispers.profileOnly' }]);
  });
});
