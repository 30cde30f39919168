// Fake feature stores for the mobile layout's tests: signals where the layout reads, spies where it acts. A test
// mocks the store modules to hand out `fakeStores.current`, made fresh by `resetFakeStores` before each test.
import { render } from '@solidjs/testing-library';
import { createSignal, type JSX } from 'solid-js';
import { vi } from 'vitest';
import type { PermissionName } from '../../channels/permissions';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { WhisperHistoryEntry } from '../engine/whisperHistory';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { MobilePreferencesProvider } from '../../foundation/mobile/mobilePreferences';

function fakeVoice() {
  const [currentChannelId, setCurrentChannelId] = createSignal<string | null>(null);
  const [inputMode, setMode] = createSignal<'ptt' | 'vad'>('vad');
  const [transmitting, setHeld] = createSignal(false);
  const [whisperHistory, setWhisperHistory] = createSignal<WhisperHistoryEntry[]>([]);
  return {
    currentChannelId,
    setCurrentChannelId,
    connecting: () => false,
    muted: () => false,
    deafened: () => false,
    whisperingTo: () => [] as string[],
    whisperingToUsers: () => [] as string[],
    whisperHistory,
    setWhisperHistory,
    inputMode,
    setInputMode: vi.fn((mode: 'ptt' | 'vad') => setMode(mode)),
    transmitting,
    setTransmitting: vi.fn((held: boolean) => setHeld(held)),
    startWhisper: vi.fn(),
    startWhisperReply: vi.fn(),
    stopWhisper: vi.fn(),
    toggleMute: vi.fn(),
    toggleDeafen: vi.fn(),
    leaveChannel: vi.fn(async () => {}),
    resumeAudio: vi.fn(async () => {}),
  };
}

function fakeChat() {
  const [mapAlarms, setMapAlarms] = createSignal<unknown[]>([]);
  const [dutyStatuses, setDutyStatuses] = createSignal<Record<string, Record<string, unknown>>>({});
  return {
    connected: () => true,
    me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
    presenceByChannel: {} as Record<string, { isWhisper?: true }[]>,
    mapAlarms,
    setMapAlarms,
    dutyStatuses,
    setDutyStatuses,
    bodycamSharers: () => [] as Record<string, unknown>[],
    subscribeMap: vi.fn(),
    unsubscribeMap: vi.fn(),
    refreshMap: vi.fn(),
    setDutyStatus: vi.fn(),
  };
}

function fakeRoles() {
  const [rights, setRights] = createSignal<PermissionName[]>([]);
  return {
    rights,
    setRights,
    can: (flag: PermissionName) => rights().includes(flag),
    refresh: vi.fn(async () => {}),
  };
}

export function createFakeStores() {
  const [whispers, setWhispers] = createSignal<WhisperShortcut[]>([]);
  return {
    voice: fakeVoice(),
    chat: fakeChat(),
    roles: fakeRoles(),
    channels: { channels: () => [], refresh: vi.fn(async () => {}) },
    keybinds: {
      get whispers() {
        return whispers();
      },
      setWhispers,
    },
    areas: { nearArea: () => null },
  };
}

export const fakeStores = { current: createFakeStores() };

/** The store modules as the tests mock them: `vi.mock(path, async () => (await import(kit)).fakeModules.voice)`. */
export const fakeModules = {
  voice: { useVoice: () => fakeStores.current.voice },
  chat: { useChat: () => fakeStores.current.chat },
  roles: { useRoles: () => fakeStores.current.roles },
  channels: { useChannels: () => fakeStores.current.channels },
  keybinds: { useKeybinds: () => fakeStores.current.keybinds },
  areas: { useMapAreas: () => fakeStores.current.areas },
};

/** The tests' clock, in seconds. */
export const NOW_S = 1_800_000_000;

/** A CAD call of the police that started a second after `NOW_S`, with `fields` over it. */
export const fakeCall = (number: number, fields: Record<string, unknown> = {}) => ({
  CallNumber: number,
  Team: 'police',
  Description: 'Pothole',
  StartedAt: NOW_S + 1,
  ...fields,
});

export function resetFakeStores() {
  fakeStores.current = createFakeStores();
  return fakeStores.current;
}

/** Renders `view` in English inside the preferences and the mobile preferences. */
export const renderMobile = (view: () => JSX.Element) =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <MobilePreferencesProvider>{view()}</MobilePreferencesProvider>
      </ThemeProvider>
    </I18nProvider>
  ));

export function hidePage() {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

export function showPage() {
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}
