// The sound page over the real packs store kept in a size-limited storage, with the players replaced:
// copies of the built-in pack, pack names, refused writes, renaming, deleting, the radius row and the
// preview mark.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import {
  createSoundPack,
  loadSoundPacks,
  packSound,
  packVolume,
  selectedSoundPack,
  soundPacks,
} from '../../voice/sounds/soundPacks';
import type { SettingsPageProps } from '../settingsPageProps';
import { PREVIEW_MARK_MS, SoundPage } from './SoundPage';

const players = vi.hoisted(() => ({
  playCue: vi.fn(),
  playPackSound: vi.fn(),
  speakCue: vi.fn(async () => {}),
  playAlertTone: vi.fn(),
}));
vi.mock('../../voice/sounds/cues', () => ({
  playCue: players.playCue,
  playPackSound: players.playPackSound,
  speakCue: players.speakCue,
}));
vi.mock('../../voice/sounds/tones', () => ({ playAlertTone: players.playAlertTone }));

// Storage holds at most this many characters, keys and values together, like a browser's quota.
const STORAGE_LIMIT = 4000;
const realSetItem = Storage.prototype.setItem;

function limitStorage() {
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
    let used = key.length + String(value).length;
    for (let i = 0; i < this.length; i++) {
      const other = this.key(i)!;
      if (other !== key) used += other.length + (this.getItem(other)?.length ?? 0);
    }
    if (used > STORAGE_LIMIT) throw new DOMException('full', 'QuotaExceededError');
    realSetItem.call(this, key, value);
  });
}

function fakeDevices() {
  const [testing, setTesting] = createSignal(false);
  return {
    inputVolume: () => 100,
    outputVolume: () => 100,
    micLevel: () => 0.5,
    isTesting: testing,
    isTestingOutput: () => false,
    changeInputVolume: vi.fn(),
    changeOutputVolume: vi.fn(),
    startMicTest: vi.fn(async () => void setTesting(true)),
    stopMicTest: vi.fn(() => void setTesting(false)),
    startOutputTest: vi.fn(async () => {}),
  };
}

function mountPage(devices = fakeDevices()) {
  const props = {
    devices: devices as unknown as SettingsPageProps['devices'],
    showSettingsPage: () => {},
    forceLinkRoblox: false,
    onClose: () => {},
  };
  const view = render(() => (
    <I18nProvider>
      <ThemeProvider>
        <SoundPage {...props} />
      </ThemeProvider>
    </I18nProvider>
  ));
  return { ...view, devices };
}

let toasts: Toast[] = [];
let stopToasts = () => {};
const storedPacks = () => localStorage.getItem('tolvo-soundpacks');
const packNames = () => soundPacks().map((pack) => pack.name);
const selectedName = () => soundPacks().find((pack) => pack.id === selectedSoundPack())?.name;
const packSelect = () => screen.getByRole('combobox', { name: 'Sound pack' }) as HTMLSelectElement;
const eventLine = (event: string) =>
  within(document.querySelector<HTMLElement>(`[data-sound-event="${event}"]`)!);

function openEventLines() {
  fireEvent.click(screen.getByRole('button', { name: 'Advanced (20)' }));
}

function chooseFile(event: string, file: File) {
  const input = eventLine(event).getByLabelText(/Choose file/) as HTMLInputElement;
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  fireEvent.change(input);
  return input;
}

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  loadSoundPacks();
  limitStorage();
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
});

afterEach(() => {
  cleanup();
  stopToasts();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('changes made on the default pack', () => {
  it('moving the pack strip creates and selects "My pack" with the new volume; default stays', () => {
    mountPage();
    expect(screen.getByText(/makes a copy of it for you/)).toBeTruthy();
    fireEvent.keyDown(screen.getByRole('slider', { name: 'Sound pack' }), { key: 'Home' });
    expect(packNames()).toEqual(['My pack']);
    expect(selectedName()).toBe('My pack');
    expect(packVolume(selectedSoundPack())).toBe(0);
    expect(packVolume('default')).toBe(100);
    expect(packSelect().value).toBe(selectedSoundPack());
    expect(screen.queryByText(/makes a copy of it for you/)).toBeNull();
  });

  it('an oversized sound leaves an unchanged copy "My pack" selected and shows the quota toast', async () => {
    mountPage();
    openEventLines();
    chooseFile('tap', new File(['x'.repeat(STORAGE_LIMIT)], 'long.wav', { type: 'audio/wav' }));
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.voice.soundQuota']));
    expect(selectedName()).toBe('My pack');
    expect(packSound(selectedSoundPack(), 'tap')).toBeUndefined();
    expect(JSON.parse(storedPacks()!)).toEqual([{ id: selectedSoundPack(), name: 'My pack', sounds: {} }]);
  });
});

describe('custom sounds of a member pack', () => {
  it('a chosen file becomes the event sound, marked Custom, and Reset removes it', async () => {
    createSoundPack('Radio');
    mountPage();
    openEventLines();
    const input = chooseFile('tap', new File(['RIFF'], 'tap.wav', { type: 'audio/wav' }));
    await waitFor(() => expect(eventLine('tap').getByText('Custom')).toBeTruthy());
    expect(packSound(selectedSoundPack(), 'tap')).toMatch(/^data:audio\/wav;base64,/);
    expect(input.value).toBe('');
    fireEvent.click(eventLine('tap').getByRole('button', { name: 'Reset to pack default' }));
    expect(packSound(selectedSoundPack(), 'tap')).toBeUndefined();
    expect(eventLine('tap').getByRole('button', { name: 'Reset to pack default' })).toBeDisabled();
  });

  it('an oversized sound shows the quota toast and leaves the stored packs as they were', async () => {
    createSoundPack('Radio');
    const before = storedPacks();
    mountPage();
    openEventLines();
    chooseFile('mention', new File(['x'.repeat(STORAGE_LIMIT)], 'long.wav', { type: 'audio/wav' }));
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.voice.soundQuota']));
    expect(storedPacks()).toBe(before);
    expect(eventLine('mention').queryByText('Custom')).toBeNull();
  });

  it('a file that cannot be read shows the save failure and changes nothing', async () => {
    createSoundPack('Radio');
    const before = storedPacks();
    vi.spyOn(FileReader.prototype, 'readAsDataURL').mockImplementation(function (this: FileReader) {
      queueMicrotask(() => this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>));
    });
    mountPage();
    openEventLines();
    chooseFile('tap', new File(['RIFF'], 'tap.wav'));
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.voice.soundSaveFailed']));
    expect(storedPacks()).toBe(before);
  });

  it.each([
    [
      'qrr',
      () =>
        expect(players.playCue).toHaveBeenCalledWith(
          'qrr',
          0.5,
          expect.objectContaining({ repeat: 2, peak: 0.4, type: 'triangle' }),
        ),
    ],
    ['noCalls', () => expect(players.speakCue).toHaveBeenCalledWith('noCalls', 'No active calls', 'en-US')],
    ['moved', () => expect(players.playCue).toHaveBeenCalledWith('moved')],
  ])('the test of %s plays it', (event, check) => {
    mountPage();
    openEventLines();
    fireEvent.click(eventLine(event).getByRole('button', { name: 'Test' }));
    check();
  });
});

describe('the pack list', () => {
  it('a new pack beside "My pack" and "My pack 2" is "My pack 3", copied from the selected one', () => {
    createSoundPack('My pack');
    createSoundPack('My pack');
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'New pack' }));
    expect(packNames()).toEqual(['My pack', 'My pack 2', 'My pack 3']);
    expect(selectedName()).toBe('My pack 3');
  });

  it.each([
    ['blanks and Enter', '   ', 'Enter'],
    ['a new name and Escape', 'Patrol', 'Escape'],
  ])('renaming with %s keeps the name', (_, text, key) => {
    createSoundPack('Radio');
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Rename pack' }));
    const field = screen.getByRole('textbox', { name: 'Rename pack' }) as HTMLInputElement;
    fireEvent.input(field, { target: { value: text } });
    fireEvent.keyDown(field, { key });
    fireEvent.blur(field);
    expect(packNames()).toEqual(['Radio']);
    expect(packSelect()).toBeTruthy();
  });

  it('leaving the rename field renames to the trimmed text', () => {
    createSoundPack('Radio');
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Rename pack' }));
    const field = screen.getByRole('textbox', { name: 'Rename pack' }) as HTMLInputElement;
    fireEvent.input(field, { target: { value: '  Patrol  ' } });
    fireEvent.blur(field);
    expect(packNames()).toEqual(['Patrol']);
  });

  it('deleting the selected pack selects Default at once', () => {
    createSoundPack('Radio');
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Delete pack' }));
    expect(packNames()).toEqual([]);
    expect(selectedSoundPack()).toBe('default');
    expect(packSelect().selectedOptions[0].textContent).toBe('Default');
    expect(screen.getByText(/The default pack can't be edited/)).toBeTruthy();
  });
});

describe('cues', () => {
  it('the radius row shows only while proximity alerts are on, and a custom radius stays within 50-3000', () => {
    const { container } = mountPage();
    const radiusRow = () => container.querySelector('[data-setting-id="sound.proximityRadius"]');
    expect(radiusRow()).not.toBeNull();
    fireEvent.click(within(radiusRow() as HTMLElement).getByRole('button', { name: 'Custom' }));
    fireEvent.input(within(radiusRow() as HTMLElement).getByRole('slider'), { target: { value: '20' } });
    expect(localStorage.getItem('tolvo-proximity-radius')).toBe('50');
    fireEvent.click(screen.getByRole('switch', { name: 'Nearby call alerts' }));
    expect(localStorage.getItem('tolvo-proximity-alerts')).toBe('false');
    expect(radiusRow()).toBeNull();
  });
});

describe('the preview mark', () => {
  it('a second preview moves the mark and restarts its time', () => {
    vi.useFakeTimers();
    mountPage();
    const play = (name: string) => screen.getByRole('button', { name: `Preview ${name}` });
    fireEvent.click(play('QRR alarm'));
    expect(play('QRR alarm').getAttribute('aria-pressed')).toBe('true');
    vi.advanceTimersByTime(1000);
    fireEvent.click(play('Voice cues'));
    expect(play('QRR alarm').getAttribute('aria-pressed')).toBe('false');
    expect(play('Voice cues').getAttribute('aria-pressed')).toBe('true');
    vi.advanceTimersByTime(PREVIEW_MARK_MS - 1);
    expect(play('Voice cues').getAttribute('aria-pressed')).toBe('true');
    vi.advanceTimersByTime(1);
    expect(play('Voice cues').getAttribute('aria-pressed')).toBe('false');
    expect(players.playCue).toHaveBeenCalledWith('selfJoin', 0.5);
  });

  it('the microphone preview starts the test with playback and stops it, and leaving the page stops it', () => {
    const { devices, unmount } = mountPage();
    const mic = () => screen.getByRole('button', { name: 'Preview Your mic' });
    fireEvent.click(mic());
    expect(devices.startMicTest).toHaveBeenCalledWith({ monitor: true });
    expect(mic().getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(mic());
    expect(devices.stopMicTest).toHaveBeenCalledOnce();
    fireEvent.click(mic());
    unmount();
    expect(devices.stopMicTest).toHaveBeenCalledTimes(2);
  });
});
