// The bodycam settings page over the real recording and phrase stores: which rows each state shows, the
// audio switches on macOS, the folder dialog and the disk-space polling against a fake host, and how typed and
// chosen values reach the store.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { initPlatform } from '../platform/platform';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { BodycamSettings } from './BodycamSettings';
import {
  bitrateKbps,
  diskCapMb,
  includeMic,
  recordingFolder,
  recordingResolution,
  setBitrateKbps,
  setClipSeconds,
  setDiskCapMb,
  setIncludeDesktopAudio,
  setIncludeMic,
  setRecordingEnabled,
  setRecordingFolder,
  setRecordingMode,
  setRecordingResolution,
  setSplitMinutes,
  type RecordingMode,
} from './recordingSettingsStore';
import { DISK_POLL_MS } from './RecordingFolderLine';
import { setVoiceClipsEnabled, storePhrases } from './voiceClips/phraseStore';
import type { VoiceClipFailure } from './voiceClips/voiceClipFailure';
import { setVoiceClipFailure, setVoiceClipStatus, type VoiceClipStatus } from './voiceClips/voiceClipState';

const GiB = 1024 ** 3;

let shell: FakeShell | undefined;

function setHost(platform: 'linux' | 'macos' | null) {
  if (platform === null) {
    delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
    setShellForTests((shell = undefined));
    return Promise.resolve();
  }
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  shell = createFakeShell();
  shell.bus.handle('host_platform', () => platform);
  setShellForTests(shell);
  return initPlatform();
}

const rowIds = () =>
  [...document.querySelectorAll<HTMLElement>('[data-setting-id]')].map((row) => row.dataset.settingId);
const row = (id: string) => within(document.querySelector<HTMLElement>(`[data-setting-id="${id}"]`)!);
const switchNamed = (name: string) => screen.getByRole('switch', { name });
const diskCalls = () => shell!.bus.calls.filter((call) => call.command === 'recording_disk_space');
const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(async () => {
  localStorage.clear();
  await setHost('linux');
  setRecordingEnabled(false);
  setRecordingMode('continuous');
  setRecordingFolder('');
  setClipSeconds(30);
  setSplitMinutes(5);
  setDiskCapMb(0);
  setBitrateKbps(0);
  setRecordingResolution('source');
  setIncludeMic(false);
  setIncludeDesktopAudio(false);
  setVoiceClipsEnabled(false);
  storePhrases([{ text: '', heard: [], trained: false }]);
  setVoiceClipStatus('off');
});

afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await setHost('linux');
  await setHost(null);
});

describe('the rows', () => {
  it('shows only the switch while recording is off, and the stored values when it is on again', async () => {
    await setHost(null);
    setRecordingMode('clips');
    setClipSeconds(60);
    renderInApp(() => <BodycamSettings />);
    expect(screen.getByRole('note')).toHaveTextContent('only works in the desktop app');
    expect(rowIds()).toEqual(['bodycam.enable']);

    fireEvent.click(switchNamed('Record my bodycam'));
    expect(rowIds()).toEqual([
      'bodycam.enable',
      'bodycam.folder',
      'bodycam.mode',
      'bodycam.clipSeconds',
      'bodycam.voiceClip',
      'bodycam.advanced',
      'bodycam.mic',
      'bodycam.desktopAudio',
      'bodycam.overlay',
    ]);
    fireEvent.click(screen.getByRole('button', { name: '120 s' }));
    fireEvent.click(switchNamed('Record my bodycam'));
    expect(rowIds()).toEqual(['bodycam.enable']);
    expect(screen.getByRole('note')).toBeInTheDocument();

    fireEvent.click(switchNamed('Record my bodycam'));
    expect(screen.getByRole('radio', { name: 'Clips' })).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByRole('button', { name: '120 s' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('No folder chosen')).toBeInTheDocument();
    expect(screen.getByText(/nothing is recorded until you do/)).toBeInTheDocument();
  });

  it.each<[RecordingMode, string[], boolean, string]>([
    ['continuous', [], false, 'Advanced (2)'],
    ['clips', ['bodycam.clipSeconds', 'bodycam.voiceClip'], true, 'Advanced (2)'],
    ['manual', [], true, 'Advanced (2)'],
    ['dashcam', ['bodycam.splitMinutes'], false, 'Advanced (3)'],
  ])('mode %s shows its own rows', (mode, own, hint, advanced) => {
    setRecordingEnabled(true);
    setRecordingMode(mode);
    renderInApp(() => <BodycamSettings />);
    const modeRows = ['bodycam.clipSeconds', 'bodycam.splitMinutes', 'bodycam.voiceClip'];
    expect(rowIds().filter((id) => modeRows.includes(id!))).toEqual(own);
    expect(document.querySelector('[data-view="keybind-hint"]') !== null).toBe(hint);
    expect(screen.queryByRole('note')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: advanced }));
    const inGroup = ['bodycam.resolution', 'bodycam.bitrate', 'bodycam.diskCap'];
    expect(rowIds().filter((id) => inGroup.includes(id!))).toEqual(
      mode === 'dashcam' ? inGroup : inGroup.slice(0, 2),
    );
  });

  it('hides the clip length and voice clips but keeps the hint when clips turn into manual', () => {
    setRecordingEnabled(true);
    setRecordingMode('clips');
    renderInApp(() => <BodycamSettings />);
    expect(row('bodycam.mode').getByText(/saves them as a clip/)).toBeInTheDocument();

    fireEvent.click(screen.getByRole('radio', { name: 'Manual' }));
    expect(rowIds()).not.toContain('bodycam.clipSeconds');
    expect(rowIds()).not.toContain('bodycam.voiceClip');
    expect(document.querySelector('[data-view="keybind-hint"]')).not.toBeNull();
    expect(row('bodycam.mode').getByText(/Records only after you start it/)).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: 'Manual' })).toHaveAttribute('aria-checked', 'true');
  });

  it('shows the phrase editor, its hint and the trigger status while voice clips are on', () => {
    setRecordingEnabled(true);
    setRecordingMode('clips');
    renderInApp(() => <BodycamSettings />);
    expect(rowIds()).not.toContain('bodycam.voiceClipPhrase');
    fireEvent.click(switchNamed('Clips by voice'));
    expect(rowIds()).toContain('bodycam.voiceClipPhrase');
    expect(screen.getByText(/Up to 5 phrases/)).toBeInTheDocument();
  });
});

describe('the trigger status', () => {
  const status = () => document.querySelector<HTMLElement>('[data-view="voice-clip-status"]')!;

  it.each<[string, string[], VoiceClipStatus, string, string, VoiceClipFailure?]>([
    ['no phrase', ['', ' ! '], 'listening', 'Write a phrase to start saving clips by voice.', 'fg-muted'],
    [
      'loading',
      ['Clip that'],
      'loading',
      'Loading speech recognition (about 40 MB the first time)…',
      'fg-muted',
    ],
    ['one phrase', ['Clip that!', ''], 'listening', 'Listening for "clip that"', 'ok'],
    ['several', ['Clip that', 'save it'], 'listening', 'Listening for 2 phrases', 'ok'],
    [
      'a microphone that fails',
      ['Clip that'],
      'error',
      "Speech recognition couldn't start. Check your microphone",
      'danger',
      'microphone',
    ],
    [
      'a speech model that does not load',
      ['Clip that'],
      'error',
      "The speech model couldn't be loaded from your community's service",
      'danger',
      'model',
    ],
    ['idle', ['Clip that'], 'idle', 'Listens while you record in the Clips mode.', 'fg-muted'],
  ])('%s', (_name, texts, state, text, colour, failure = 'microphone') => {
    setRecordingEnabled(true);
    setRecordingMode('clips');
    setVoiceClipsEnabled(true);
    storePhrases(texts.map((phraseText) => ({ text: phraseText, heard: [], trained: false })));
    setVoiceClipStatus(state);
    setVoiceClipFailure(failure);
    renderInApp(() => <BodycamSettings />);
    expect(status()).toHaveTextContent(text);
    expect(status().querySelector(`.text-${colour}`)).not.toBeNull();
    expect(status().querySelector('.animate-pulse') !== null).toBe(colour === 'ok');
  });
});

describe('the audio switches', () => {
  it.each([
    ['linux', true],
    ['macos', false],
  ] as const)('on %s with both sources stored on', async (platform, usable) => {
    await setHost(platform);
    setRecordingEnabled(true);
    setIncludeMic(true);
    setIncludeDesktopAudio(true);
    renderInApp(() => <BodycamSettings />);
    for (const name of ['Microphone', 'Game and computer sound', 'Separate audio tracks']) {
      expect(switchNamed(name)).toHaveAttribute('aria-checked', String(usable));
      expect(switchNamed(name).hasAttribute('disabled')).toBe(!usable);
    }
    expect(screen.queryByText("Recording audio isn't available on macOS yet.") === null).toBe(usable);
    fireEvent.click(switchNamed('Microphone'));
    expect(includeMic()).toBe(!usable);
  });

  it('offers separate tracks only with both sources', () => {
    setRecordingEnabled(true);
    renderInApp(() => <BodycamSettings />);
    expect(screen.queryByRole('switch', { name: 'Separate audio tracks' })).toBeNull();
    fireEvent.click(switchNamed('Microphone'));
    expect(screen.queryByRole('switch', { name: 'Separate audio tracks' })).toBeNull();
    fireEvent.click(switchNamed('Game and computer sound'));
    expect(switchNamed('Separate audio tracks')).toHaveAttribute('aria-checked', 'true');
  });
});

describe('the folder and its disk space', () => {
  const meter = () => screen.queryByRole('meter');

  it('polls at once and every 10 s, at once again for a new folder, and stops with recording', async () => {
    vi.useFakeTimers();
    const free: Record<string, number> = { '/rec': 4 * GiB, '/big': 500 * GiB };
    shell!.bus.handle('recording_disk_space', ({ folder }) => {
      if (folder === '/broken') throw new Error('statvfs: No such file or directory');
      return { free: free[String(folder)], total: 1000 * GiB };
    });
    const answers: (string | null)[] = ['/big', null, '/broken'];
    shell!.bus.handle('plugin:dialog|open', () => answers.shift());
    setRecordingEnabled(true);
    setRecordingFolder('/rec');
    renderInApp(() => <BodycamSettings />);
    await flush();

    expect(diskCalls().map((call) => call.args)).toEqual([{ folder: '/rec' }]);
    expect(meter()).toHaveAttribute('data-low');
    expect(meter()).toHaveAttribute('aria-valuenow', '100');
    expect(
      row('bodycam.folder').getByText('4 GB free of 1000 GB · Running out of space'),
    ).toBeInTheDocument();

    await vi.advanceTimersByTimeAsync(DISK_POLL_MS - 1);
    expect(diskCalls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(diskCalls()).toHaveLength(2);

    fireEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
    await flush();
    expect(recordingFolder()).toBe('/big');
    expect(diskCalls().map((call) => call.args.folder)).toEqual(['/rec', '/rec', '/big']);
    expect(meter()).not.toHaveAttribute('data-low');
    expect(meter()).toHaveAttribute('aria-valuenow', '50');
    expect(row('bodycam.folder').getByText('500 GB free of 1000 GB')).toBeInTheDocument();

    // A cancelled dialog leaves the folder, and its polling, as they were.
    fireEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
    await flush();
    expect(recordingFolder()).toBe('/big');
    expect(diskCalls()).toHaveLength(3);

    fireEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
    await flush();
    expect(diskCalls().map((call) => call.args.folder)).toEqual(['/rec', '/rec', '/big', '/broken']);
    expect(meter()).toBeNull();
    expect(row('bodycam.folder').queryByText(/free of/)).toBeNull();

    fireEvent.click(switchNamed('Record my bodycam'));
    await vi.advanceTimersByTimeAsync(3 * DISK_POLL_MS);
    expect(diskCalls()).toHaveLength(4);
  });

  it('drops an answer that comes after the folder changed', async () => {
    vi.useFakeTimers();
    let answerFirst = (_space: { free: number; total: number }) => {};
    shell!.bus.handle('recording_disk_space', ({ folder }) =>
      folder === '/slow'
        ? new Promise((resolve) => (answerFirst = resolve))
        : { free: 600 * GiB, total: 1000 * GiB },
    );
    setRecordingEnabled(true);
    setRecordingFolder('/slow');
    renderInApp(() => <BodycamSettings />);
    await flush();
    setRecordingFolder('/fast');
    await flush();
    answerFirst({ free: 1 * GiB, total: 1000 * GiB });
    await flush();
    expect(meter()).toHaveAttribute('aria-valuenow', '40');
  });

  it('does not poll without a folder or outside the desktop app', async () => {
    vi.useFakeTimers();
    shell!.bus.handle('recording_disk_space', () => ({ free: GiB, total: 2 * GiB }));
    setRecordingEnabled(true);
    setRecordingFolder('   ');
    renderInApp(() => <BodycamSettings />);
    await vi.advanceTimersByTimeAsync(DISK_POLL_MS);
    expect(diskCalls()).toHaveLength(0);
    expect(screen.getByText('No folder chosen')).toBeInTheDocument();
  });

  it('shows a folder of any characters as text, cut on one line with the whole path as its tooltip', () => {
    const folder = 'C:\\Grabaciones\\<b>niño</b> & "clips" ' + 'x'.repeat(200);
    setRecordingEnabled(true);
    setRecordingFolder(folder);
    renderInApp(() => <BodycamSettings />);
    const shown = document.querySelector<HTMLElement>('[data-view="recording-folder"]')!;
    expect(shown.textContent).toBe(folder);
    expect(shown.title).toBe(folder);
    expect(shown.querySelector('b')).toBeNull();
    expect(shown).toHaveClass('truncate');
  });
});

describe('the advanced settings', () => {
  function openAdvanced(mode: RecordingMode = 'dashcam') {
    setRecordingEnabled(true);
    setRecordingMode(mode);
    renderInApp(() => <BodycamSettings />);
    fireEvent.click(screen.getByRole('button', { name: /^Advanced/ }));
  }

  it.each([
    ['-5', 0],
    ['12.6', 13],
    ['1500', 1500],
    ['', 0],
    ['abc', 0],
  ])('a typed disk cap of "%s" is stored as %d', (typed, stored) => {
    setDiskCapMb(700);
    openAdvanced();
    const field = screen.getByRole('spinbutton', { name: 'Space limit (MB)' }) as HTMLInputElement;
    expect(field).toHaveAttribute('min', '0');
    expect(field).toHaveAttribute('step', '500');
    fireEvent.change(field, { target: { value: typed } });
    expect(diskCapMb()).toBe(stored);
    expect(localStorage.getItem('tolvo-bodycam-rec-disk-cap-mb')).toBe(String(stored));
    expect(field.value).toBe(String(stored));
  });

  it('marks the stored bitrate and resolution and stores the chosen ones', () => {
    setBitrateKbps(7000);
    openAdvanced('continuous');
    const chips = within(screen.getByRole('radiogroup', { name: 'Quality' })).getAllByRole('radio');
    expect(chips.map((chip) => chip.textContent)).toEqual([
      'Automatic',
      '5 Mbps',
      '10 Mbps',
      '20 Mbps',
      '40 Mbps',
      '80 Mbps',
    ]);
    expect(chips.filter((chip) => chip.getAttribute('aria-checked') === 'true')).toHaveLength(0);
    fireEvent.click(screen.getByRole('radio', { name: '10 Mbps' }));
    expect(bitrateKbps()).toBe(10000);
    expect(screen.getByRole('radio', { name: '10 Mbps' })).toHaveAttribute('aria-checked', 'true');

    const select = screen.getByRole('combobox', { name: 'Resolution' }) as HTMLSelectElement;
    expect([...select.options].map((option) => option.textContent)).toEqual([
      'Original',
      '1440p',
      '1080p',
      '720p',
    ]);
    expect(select.value).toBe('source');
    fireEvent.change(select, { target: { value: '720' } });
    expect(recordingResolution()).toBe('720');
  });
});
