// The keybinds page over the real keybind and preference stores, with fake channel, duty-preset and host
// stores: resetting, clearing, the map key's mode and the custom shortcut lines.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChannelListItem } from '../../channels/channelTree';
import { globalWhisperScope } from '../../voice/keybinds';
import { ShortcutsPage } from './ShortcutsPage';
import { renderWithKeybinds } from './renderWithKeybinds';

const fake = vi.hoisted(() => ({
  channels: (() => []) as () => unknown[],
  presets: (() => []) as () => { id: string; label: string }[],
}));
vi.mock('../../platform/desktopHost', () => ({ isDesktopShell: () => true, isDesktopHost: () => true }));
vi.mock('../../globalKeys/globalKeysBridge', () => ({
  globalKeysBridge: { globalKeysState: () => ({ state: 'ok' }), watchGlobalKeysStatus: async () => {} },
}));
vi.mock('../../channels/ChannelProvider', () => ({ useChannels: () => ({ channels: fake.channels }) }));
vi.mock('../../dispatch/dutyPresets', () => ({
  dutyPresets: { presets: () => fake.presets() },
}));

const category = { type: 'separator', id: 'cat-1', label: 'Patrol' } as ChannelListItem;
const channel = (id: string, name: string) => ({ type: 'channel', id, name }) as ChannelListItem;
const [channels, setChannels] = createSignal<ChannelListItem[]>([]);
fake.channels = channels;

const mountPage = () => renderWithKeybinds(() => <ShortcutsPage />);

const row = (action: string) =>
  within(document.querySelector<HTMLElement>(`[data-setting-id="keybinds.${action}"]`)!);
const bindText = (action: string) => row(action).getByRole('button', { pressed: false }).textContent;
const shortcutLine = (index = 0) =>
  within(document.querySelectorAll<HTMLElement>('[data-shortcut-id]')[index]);
const selects = (index = 0) => shortcutLine(index).getAllByRole('combobox') as HTMLSelectElement[];
const shown = (select: HTMLSelectElement) => select.selectedOptions[0]?.textContent;

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  setChannels([]);
  fake.presets = () => [];
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the fixed binds', () => {
  it('"Reset to Default" restores every fixed bind and leaves shortcuts and whispers alone', () => {
    const store = mountPage();
    store.addWhisper({ name: 'Dispatch', bind: { code: 'KeyJ' }, channelIds: ['ch-1'] }, globalWhisperScope);
    fireEvent.click(screen.getByRole('button', { name: 'New Shortcut' }));

    const ptt = row('pushToTalk').getByRole('button', { pressed: false });
    fireEvent.click(ptt);
    vi.runOnlyPendingTimers();
    document.body.dispatchEvent(new MouseEvent('mousedown', { button: 4, bubbles: true, cancelable: true }));
    fireEvent.click(row('toggleMute').getByRole('button', { name: 'Clear shortcut' }));
    expect([bindText('pushToTalk'), bindText('toggleMute')]).toEqual(['Mouse 5 (Fwd)', 'Not set']);

    fireEvent.click(screen.getByRole('button', { name: 'Reset to Default' }));
    expect([bindText('pushToTalk'), bindText('toggleMute')]).toEqual(['V', 'Ctrl + Shift + M']);
    expect(JSON.parse(localStorage.getItem('tolvo-keybinds')!).pushToTalk).toEqual({ code: 'KeyV' });
    expect(store.customShortcuts).toHaveLength(1);
    expect(store.whispers.map((whisper) => whisper.name)).toEqual(['Dispatch']);
  });

  it('lists the actions in their two sections', () => {
    mountPage();
    const ids = (title: string) =>
      Array.from(screen.getByText(title).closest('section')!.querySelectorAll('[data-setting-id]'), (line) =>
        line.getAttribute('data-setting-id'),
      );
    expect(ids('Talking')).toEqual(
      ['pushToTalk', 'toggleMute', 'toggleDeafen', 'disconnect', 'toggleInputMode', 'whisperReply'].map(
        (action) => `keybinds.${action}`,
      ),
    );
    expect(ids('Calls and map')).toEqual(
      ['toggleQrr', 'toggleLocalizador', 'mapOverlayExpand', 'respondToCall', 'acceptAltRoute'].map(
        (action) => `keybinds.${action}`,
      ),
    );
    expect(row('toggleLocalizador').getByText(/like typing ;localizador in-game/)).toBeTruthy();
  });

  it('has no clear button for push-to-talk', () => {
    mountPage();
    expect(row('pushToTalk').queryByRole('button', { name: 'Clear shortcut', hidden: true })).toBeNull();
  });

  it.each(['toggleMute', 'toggleDeafen', 'toggleQrr', 'mapOverlayExpand'])(
    'clears %s to "Not set"',
    (action) => {
      const store = mountPage();
      fireEvent.click(row(action).getByRole('button', { name: 'Clear shortcut' }));
      expect(bindText(action)).toBe('Not set');
      expect(store.binds[action]).toEqual({ code: '' });
      expect(row(action).queryByRole('button', { name: 'Clear shortcut' })).toBeNull();
    },
  );

  it('writes the map key mode', () => {
    mountPage();
    fireEvent.click(row('mapOverlayExpand').getByRole('radio', { name: 'Toggle' }));
    expect(localStorage.getItem('tolvo-map-overlay-expand-mode')).toBe('toggle');
    expect(row('mapOverlayExpand').getByRole('radio', { name: 'Toggle' }).getAttribute('aria-checked')).toBe(
      'true',
    );
  });
});

describe('the custom shortcuts', () => {
  it('start empty; a new one without channels shows "Pick a channel…"', () => {
    const store = mountPage();
    expect(screen.getByText(/No custom shortcuts yet/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'New Shortcut' }));
    expect(store.customShortcuts[0]).toMatchObject({ action: 'joinChannel', bind: { code: '' } });
    expect(store.customShortcuts[0].channelId).toBeUndefined();
    expect(selects().map(shown)).toEqual(['Join channel', 'Pick a channel…']);
    expect(shortcutLine().getByRole('button', { pressed: false }).textContent).toBe('Not set');
  });

  it('offer the actions in order and the channels without their categories', () => {
    setChannels([category, channel('ch-1', 'Dispatch'), channel('ch-2', 'Tac 1')]);
    const store = mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'New Shortcut' }));
    expect(store.customShortcuts[0].channelId).toBe('ch-1');
    const [actions, channelSelect] = selects();
    expect(Array.from(actions.options, (option) => option.textContent)).toEqual([
      'Join channel',
      'Leave voice',
      'Open settings',
      'Toggle overlay',
      'Edit overlay layout',
      'Save bodycam clip',
      'Toggle bodycam recording',
      'Mark a moment in the recording',
      'Set duty status',
      'Clear duty status',
    ]);
    expect(Array.from(channelSelect.options, (option) => option.textContent)).toEqual(['Dispatch', 'Tac 1']);
  });

  it('keep the channel across a change of action and back', () => {
    setChannels([channel('ch-1', 'Dispatch'), channel('ch-2', 'Tac 1')]);
    const store = mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'New Shortcut' }));
    fireEvent.change(selects()[1], { target: { value: 'ch-2' } });
    fireEvent.change(selects()[0], { target: { value: 'leaveVoice' } });
    expect(selects()).toHaveLength(1);
    fireEvent.change(selects()[0], { target: { value: 'joinChannel' } });
    expect(selects().map(shown)).toEqual(['Join channel', 'Tac 1']);
    fireEvent.change(selects()[1], { target: { value: 'ch-1' } });
    expect(store.customShortcuts[0].channelId).toBe('ch-1');
  });

  it('show the empty choice for a channel that is gone and keep its id until changed', () => {
    setChannels([channel('ch-1', 'Dispatch')]);
    const store = mountPage();
    store.addShortcut({ bind: { code: 'KeyJ' }, action: 'joinChannel', channelId: 'ch-gone' });
    expect(selects().map(shown)).toEqual(['Join channel', 'Pick a channel…']);
    expect(store.customShortcuts[0].channelId).toBe('ch-gone');
    fireEvent.change(selects()[1], { target: { value: 'ch-1' } });
    expect(store.customShortcuts[0].channelId).toBe('ch-1');
  });

  it('offer the duty presets, with a note when there are none', () => {
    const store = mountPage();
    store.addShortcut({ bind: { code: '' }, action: 'dutyPreset', presetId: 'p-gone' });
    expect(selects().map(shown)).toEqual(['Set duty status', 'Pick a status…']);
    expect(shortcutLine().getByText('Create statuses from the duty-status panel.')).toBeTruthy();
    cleanup();

    fake.presets = () => [{ id: 'p-1', label: 'Patrolling' }];
    const again = mountPage();
    fireEvent.change(selects()[1], { target: { value: 'p-1' } });
    expect(again.customShortcuts[0].presetId).toBe('p-1');
    expect(selects().map(shown)).toEqual(['Set duty status', 'Patrolling']);
    expect(shortcutLine().queryByText('Create statuses from the duty-status panel.')).toBeNull();
  });

  it.each([
    [
      'a name of 40 characters, cut to 32',
      '  ' + 'a'.repeat(31) + '🚓' + 'b'.repeat(8) + ' ',
      'a'.repeat(31) + '🚓',
    ],
    ['blanks, which remove the name', '    ', undefined],
  ])('store %s', (_name, typed, stored) => {
    const store = mountPage();
    store.addShortcut({ bind: { code: '' }, action: 'leaveVoice', label: 'Old' });
    const name = shortcutLine().getByRole('textbox', { name: 'Name (optional)' }) as HTMLInputElement;
    fireEvent.change(name, { target: { value: typed } });
    expect(store.customShortcuts[0].label).toBe(stored);
    expect(name.value).toBe(stored ?? '');
  });

  it('record a key and delete at once', () => {
    const store = mountPage();
    store.addShortcut({ bind: { code: '' }, action: 'openSettings' });
    fireEvent.click(shortcutLine().getByRole('button', { pressed: false }));
    for (const type of ['keydown', 'keyup']) {
      document.body.dispatchEvent(new KeyboardEvent(type, { code: 'F5', bubbles: true, cancelable: true }));
    }
    expect(store.customShortcuts[0].bind.code).toBe('F5');
    expect(shortcutLine().getByRole('button', { pressed: false }).textContent).toBe('F5');
    fireEvent.click(screen.getByRole('button', { name: 'Delete shortcut' }));
    expect(store.customShortcuts).toEqual([]);
    expect(JSON.parse(localStorage.getItem('tolvo-shortcuts')!)).toEqual([]);
  });
});
