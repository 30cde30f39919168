// The bodycam store over the fake shell, the service's stand-in behind fetch, a fake realtime store and
// rights, recorded sounds, in-page memory rooms and a fake clock.
import { createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  FAKE_SERVICE_ORIGIN,
  installFakeServiceFetch,
  type Answer,
  type SeenRequest,
} from '../foundation/auth/fakeServiceFetch';
import { onToast, type Toast } from '../foundation/feedback/toasts';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { memoryJournal, memoryRooms } from '../voice/rooms/memoryRoom';
import type { CaptureSource } from './bodycamBridge';
import { createBodycamStore, type BodycamStore } from './bodycamStore';
import {
  setClipSeconds,
  setRecordingEnabled,
  setRecordingFolder,
  setRecordingMode,
  type RecordingMode,
} from './recordingSettingsStore';

const sounds = vi.hoisted(() => [] as string[]);
vi.mock('../voice/sounds/tones', () => ({
  playToneSeq: (steps: { f: number }[], options: { volume: number }) =>
    sounds.push(`tones ${steps.map((step) => step.f).join(',')} @${options.volume}`),
}));
vi.mock('../voice/sounds/cues', () => ({
  playCue: (event: string, volume: number) => sounds.push(`cue ${event} @${volume}`),
}));

const SOURCES: CaptureSource[] = [
  { id: 'screen:0', kind: 'screen', title: 'Screen 1', thumbnail: '' },
  { id: 'window:7', kind: 'window', title: 'Game', thumbnail: '' },
];

let shell: FakeShell;
let service: Record<string, (request: SeenRequest) => Answer>;
let seen: SeenRequest[];
let toasts: Toast[];
let stopToasts: () => void;
let announced: boolean[];
let stopListeners: Set<(by: string) => void>;
let rights: Set<string>;
const [connected, setConnected] = createSignal(true);
let store: BodycamStore;
let dispose: () => void;

const settle = async () => {
  for (let pass = 0; pass < 20; pass++) await vi.advanceTimersByTimeAsync(0);
};
const commands = () =>
  shell.bus.calls.map((call) => call.command).filter((name) => !name.startsWith('plugin:'));
const argsOf = (command: string) =>
  shell.bus.calls.filter((call) => call.command === command).map((call) => call.args);
const toastKeys = () => toasts.map((toast) => `${toast.kind} ${toast.key}`);
const configRequests = () => seen.filter((request) => request.path === '/api/bodycam/config').length;

function mount(options: { desktop?: boolean } = {}) {
  createRoot((end) => {
    dispose = end;
    store = createBodycamStore({
      can: (flag) => rights.has(flag),
      realtime: {
        setBodycamSharing: (on: boolean) => void announced.push(on),
        onBodycamStopped: (listener: (by: string) => void) => {
          stopListeners.add(listener);
          return () => void stopListeners.delete(listener);
        },
        connected,
        me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
      },
      desktop: options.desktop ?? true,
    });
  });
}

function recordingReady(mode: RecordingMode, ready = true) {
  setRecordingEnabled(ready);
  setRecordingFolder(ready ? '/clips' : '');
  setRecordingMode(mode);
}

async function shareNative(sourceId = 'screen:0') {
  void store.startSharing();
  await settle();
  store.picker.select(sourceId);
  await settle();
}

async function recordOnly(sourceId = 'window:7') {
  void store.toggleRecordingOnly();
  await settle();
  store.picker.select(sourceId);
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  recordingReady('continuous');
  setClipSeconds(30);
  shell = createFakeShell('main', { serviceOrigin: FAKE_SERVICE_ORIGIN });
  setShellForTests(shell);
  for (const command of [
    'start_bodycam',
    'stop_bodycam',
    'start_recording',
    'stop_recording',
    'save_clip',
    'recording_mark',
  ]) {
    shell.bus.handle(command, () => null);
  }
  shell.bus.handle('list_capture_sources', () => SOURCES.map((source) => ({ ...source })));
  shell.bus.handle('capture_thumbnail', ({ sourceId }) => `data:image/png;base64,${String(sourceId)}`);
  service = {
    '/api/bodycam/config': () => ({
      body: { config: { width: 1280, height: 720, fps: 30, maxBitrate: 2_500_000 } },
    }),
    '/api/bodycam/token': (request) => ({
      body: { token: 'room-token-' + new URL(request.url).searchParams.get('role'), url: 'memory:bodycam' },
    }),
  };
  seen = installFakeServiceFetch({
    '/api/bodycam/config': (request) => service['/api/bodycam/config'](request),
    '/api/bodycam/token': (request) => service['/api/bodycam/token'](request),
  });
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  announced = [];
  stopListeners = new Set();
  rights = new Set(['Share Bodycam', 'View Bodycams']);
  setConnected(true);
  sounds.length = 0;
  memoryJournal.length = 0;
  memoryRooms.length = 0;
});

afterEach(() => {
  dispose?.();
  stopToasts();
  setShellForTests(undefined);
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  vi.useRealTimers();
});

describe('the edge cases of sharing and recording', () => {
  const scenarios: { name: string; run: () => Promise<void> }[] = [
    {
      name: 'two starts within a minute fetch the configuration once; a later outage keeps it',
      run: async () => {
        mount();
        await shareNative();
        await store.stopSharing();
        await shareNative();
        expect(configRequests()).toBe(1);
        await store.stopSharing();
        service['/api/bodycam/config'] = () => ({ status: 503, text: 'down' });
        await vi.advanceTimersByTimeAsync(61_000);
        await shareNative();
        expect(configRequests()).toBe(2);
        expect(argsOf('start_bodycam').map((args) => args.fps)).toEqual([30, 30, 30]);
      },
    },
    {
      name: 'a first-ever outage uses 1280 × 720 at 15 fps and 1,500,000 bit/s',
      run: async () => {
        service['/api/bodycam/config'] = () => {
          throw new TypeError('Failed to fetch');
        };
        mount();
        await shareNative('window:7');
        expect(argsOf('start_bodycam')).toEqual([
          {
            sourceId: 'window:7',
            url: 'memory:bodycam',
            token: 'room-token-share',
            width: 1280,
            height: 720,
            fps: 15,
            maxBitrate: 1_500_000,
          },
        ]);
        expect(announced).toEqual([true]);
      },
    },
    {
      name: "a token's own configuration wins for that start",
      run: async () => {
        service['/api/bodycam/token'] = () => ({
          body: {
            token: 't',
            url: 'memory:bodycam',
            config: { width: 640, height: 360, fps: 10, maxBitrate: 400_000 },
          },
        });
        mount();
        await shareNative();
        expect(argsOf('start_bodycam')[0]).toMatchObject({
          width: 640,
          height: 360,
          fps: 10,
          maxBitrate: 400_000,
        });
      },
    },
    {
      name: 'in the "manual" mode sharing does not record; the manual toggle does',
      run: async () => {
        recordingReady('manual');
        mount();
        await shareNative();
        expect(commands()).not.toContain('start_recording');
        await store.toggleManualRecording();
        expect(argsOf('start_recording')).toHaveLength(1);
        expect(store.recording()).toBe(true);
        expect(toastKeys()).toEqual(['info bodycam.recordStarted']);
      },
    },
    {
      name: 'record-only capture records even in the "manual" mode',
      run: async () => {
        recordingReady('manual');
        mount();
        await recordOnly();
        expect(argsOf('start_bodycam')[0]).toMatchObject({ sourceId: 'window:7', url: null, token: null });
        expect(argsOf('start_recording')[0]).toMatchObject({
          config: { mode: 'manual', folder: '/clips', overlayName: 'Ana' },
        });
        expect([store.recordingOnly(), store.recording(), store.sharing()]).toEqual([true, true, false]);
        expect(toastKeys()).toEqual(['info bodycam.recordStarted']);
      },
    },
    {
      name: "a voice clip's toast names its seconds; a clip by key shows the recorder's marker count",
      run: async () => {
        recordingReady('clips');
        mount();
        await shareNative();
        await store.saveClip({ seconds: 12.4, byVoice: true });
        await store.saveClip();
        expect(argsOf('save_clip')).toEqual([{ seconds: 12 }, {}]);
        expect(sounds).toEqual(['tones 880,1320 @0.8']);
        shell.bus.hostEmit('recording-file', { path: '/clips/a.mp4', kind: 'clip', ok: true, markers: 2 });
        shell.bus.hostEmit('recording-file', { path: '/clips/b.mp4', kind: 'clip', ok: true, markers: 2 });
        shell.bus.hostEmit('recording-file', { path: '/clips/c.mp4', kind: 'clip', ok: true, markers: 0 });
        shell.bus.hostEmit('recording-file', {
          path: '/clips/d.mp4',
          kind: 'clip',
          ok: false,
          error: 'join',
        });
        shell.bus.hostEmit('recording-file', {
          kind: 'clip',
          ok: false,
          error: 'clip write: No space left on device',
          diskFull: { folder: '/home/m/Videos', freeBytes: 7 * 1024 * 1024 + 5 },
        });
        shell.bus.hostEmit('recording-file', { path: '/clips/r.mp4', kind: 'recording', ok: true });
        expect(toasts.map((toast) => [toast.key, toast.params])).toEqual([
          ['bodycam.voiceClipSaved', { seconds: 12.4 }],
          ['bodycam.clipSavedMarks', { n: 2 }],
          ['bodycam.clipSaved', undefined],
          ['bodycam.clipFailed', undefined],
          ['bodycam.clipFailedDiskFull', { folder: '/home/m/Videos', mb: 7 }],
        ]);
      },
    },
    {
      name: "an administrator's stop with a ready recorder keeps capturing for the recorder only",
      run: async () => {
        mount();
        await shareNative('window:7');
        stopListeners.forEach((listener) => listener('Boss'));
        await settle();
        expect(commands()).toEqual([
          'list_capture_sources',
          'capture_thumbnail',
          'capture_thumbnail',
          'start_bodycam',
          'start_recording',
          'start_bodycam',
        ]);
        expect(argsOf('start_bodycam')[1]).toMatchObject({ sourceId: 'window:7', url: null, token: null });
        expect([store.sharing(), store.recordingOnly(), store.recording()]).toEqual([false, true, true]);
        expect(announced).toEqual([true, false]);
        expect(toasts.at(-1)).toMatchObject({
          kind: 'info',
          key: 'bodycam.stoppedByAdminRecording',
          params: { name: 'Boss' },
        });
      },
    },
    {
      name: "an administrator's stop without a ready recorder ends the bodycam",
      run: async () => {
        recordingReady('continuous', false);
        mount();
        await shareNative();
        stopListeners.forEach((listener) => listener('Boss'));
        await settle();
        expect(commands().filter((name) => name.includes('bodycam'))).toEqual([
          'start_bodycam',
          'stop_bodycam',
        ]);
        expect([store.sharing(), store.recordingOnly()]).toEqual([false, false]);
        expect(toasts.at(-1)).toMatchObject({ key: 'bodycam.stoppedByAdmin', params: { name: 'Boss' } });
      },
    },
    {
      name: 'record-only upgraded to sharing keeps its recording and skips the picker',
      run: async () => {
        mount();
        await recordOnly('window:7');
        void store.startSharing();
        await settle();
        expect(commands()).toEqual([
          'list_capture_sources',
          'capture_thumbnail',
          'capture_thumbnail',
          'start_bodycam',
          'start_recording',
          'start_bodycam',
        ]);
        expect(argsOf('start_bodycam')[1]).toMatchObject({ sourceId: 'window:7', url: 'memory:bodycam' });
        expect([store.sharing(), store.recordingOnly(), store.recording()]).toEqual([true, false, true]);
      },
    },
  ];
  it.each(scenarios)('$name', async ({ run }) => run());
});

describe('stopping', () => {
  it('ends the capture first: a recorder that never answers leaves the stream stopped and sharing off', async () => {
    shell.bus.handle('stop_recording', () => new Promise(() => {}));
    mount();
    await shareNative();
    expect(store.recording()).toBe(true);
    void store.stopSharing();
    await settle();
    expect(commands().slice(-2)).toEqual(['stop_bodycam', 'stop_recording']);
    expect([store.sharing(), store.recording()]).toEqual([false, false]);
    expect(announced).toEqual([true, false]);
  });

  it('stops record-only capture in the same order, and the toggle toasts the stop', async () => {
    shell.bus.handle('stop_recording', () => new Promise(() => {}));
    mount();
    await recordOnly();
    void store.toggleRecordingOnly();
    await settle();
    expect(commands().slice(-2)).toEqual(['stop_bodycam', 'stop_recording']);
    expect(toastKeys().at(-1)).toBe('info bodycam.recordStopped');
    expect(store.recordingOnly()).toBe(false);
  });

  it("in the administrator's fallback that fails, stops the capture before the recording", async () => {
    mount();
    await shareNative();
    shell.bus.handle('start_bodycam', () => {
      throw new Error('capture source unavailable');
    });
    stopListeners.forEach((listener) => listener('Boss'));
    await settle();
    expect(commands().slice(-3)).toEqual(['start_bodycam', 'stop_bodycam', 'stop_recording']);
    expect([store.recordingOnly(), store.recording()]).toEqual([false, false]);
    expect(toasts.at(-1)).toMatchObject({ key: 'bodycam.stoppedByAdmin' });
  });
});

describe('starting', () => {
  it.each([
    ['a token answer without a url', () => ({ body: { token: 't' } })],
    ['a refusal with a text body', () => ({ status: 502, text: '<html>Bad gateway</html>' })],
    ['a refusal naming its error', () => ({ status: 403, body: { error: 'No bodycam for you' } })],
  ])('%s gives the share-failed toast and starts nothing', async (_, answer) => {
    service['/api/bodycam/token'] = answer;
    mount();
    await shareNative();
    expect(commands()).not.toContain('start_bodycam');
    expect(toastKeys()).toEqual(['error bodycam.shareFailed']);
    expect([store.sharing(), store.starting()]).toEqual([false, false]);
    expect(announced).toEqual([]);
  });

  it('a configuration the host refuses to decode gives the share-failed toast', async () => {
    service['/api/bodycam/config'] = () => ({
      body: { config: { width: -1, height: 720, fps: 30, maxBitrate: 1 } },
    });
    shell.bus.handle('start_bodycam', () => {
      throw new Error('start_bodycam: width: not an unsigned number');
    });
    mount();
    await shareNative();
    expect(toastKeys()).toEqual(['error bodycam.shareFailed']);
    expect([store.sharing(), store.recording()]).toEqual([false, false]);
    expect(commands()).not.toContain('start_recording');
  });

  it('a host error naming "permission denied" gives its own toast', async () => {
    shell.bus.handle('start_bodycam', () => {
      throw new Error('capture: permission denied');
    });
    mount();
    await shareNative();
    expect(toastKeys()).toEqual(['error bodycam.permissionDenied']);
  });

  it('without the right to share only toasts', async () => {
    rights.delete('Share Bodycam');
    mount();
    await store.startSharing();
    expect(toastKeys()).toEqual(['error bodycam.noShare']);
    expect(commands()).toEqual([]);
  });

  it.each([
    [false, 'bodycam.enable'],
    [true, 'bodycam.folder'],
  ])(
    'record-only without a ready recorder (enabled %s) opens the settings at %s',
    async (enabled, setting) => {
      setRecordingEnabled(enabled);
      setRecordingFolder('');
      const opened: unknown[] = [];
      const listener = (event: Event) => opened.push((event as CustomEvent).detail);
      window.addEventListener('tolvo:open-settings', listener);
      mount();
      await store.toggleRecordingOnly();
      window.removeEventListener('tolvo:open-settings', listener);
      expect(opened).toEqual([{ tab: 'Bodycam', setting }]);
      expect(commands()).toEqual([]);
    },
  );

  it('record-only capture whose recording does not start ends the capture without the stop toast', async () => {
    shell.bus.handle('start_recording', () => {
      throw new Error('start_recording: folder: not a folder');
    });
    mount();
    await recordOnly();
    expect(toastKeys()).toEqual(['error bodycam.recordFailed']);
    expect(commands().slice(-2)).toEqual(['start_recording', 'stop_bodycam']);
    expect([store.recordingOnly(), store.recording(), store.starting()]).toEqual([false, false, false]);
  });

  it('an empty source list toasts and leaves the picker closed', async () => {
    shell.bus.handle('list_capture_sources', () => []);
    mount();
    await store.startSharing();
    await settle();
    expect(toastKeys()).toEqual(['error bodycam.noSources']);
    expect([store.picker.open(), store.starting()]).toEqual([false, false]);
  });
});

describe('the picker', () => {
  it('loads thumbnails one at a time in order, and stops loading when it closes', async () => {
    const pending: ((url: string) => void)[] = [];
    shell.bus.handle('capture_thumbnail', () => new Promise<string>((resolve) => pending.push(resolve)));
    mount();
    void store.startSharing();
    await settle();
    expect([store.picker.open(), store.starting()]).toEqual([true, true]);
    expect(argsOf('capture_thumbnail')).toEqual([{ sourceId: 'screen:0' }]);
    pending[0]('data:first');
    await settle();
    expect(store.picker.sources[0].thumbnail).toBe('data:first');
    expect(argsOf('capture_thumbnail')).toEqual([{ sourceId: 'screen:0' }, { sourceId: 'window:7' }]);
    store.picker.close();
    pending[1]('data:late');
    await settle();
    expect([store.picker.open(), store.starting(), store.picker.sources.length]).toEqual([false, false, 0]);
  });

  it('a record picker is titled for recording; a share picker keeps its default title', async () => {
    mount();
    void store.toggleRecordingOnly();
    await settle();
    expect(store.picker.purpose()).toBe('record');
    store.picker.close();
    void store.startSharing();
    await settle();
    expect(store.picker.purpose()).toBe('share');
  });
});

describe('host events', () => {
  it('a host end returns to idle, stops the recording and toasts the reason', async () => {
    mount();
    await shareNative();
    shell.bus.hostEmit('bodycam-native-state', { sharing: true, error: null });
    expect(store.sharing()).toBe(true);
    shell.bus.hostEmit('bodycam-native-state', { sharing: false, error: 'capture-no-frames' });
    await settle();
    expect([store.sharing(), store.recording()]).toEqual([false, false]);
    expect(announced).toEqual([true, false]);
    expect(commands().at(-1)).toBe('stop_recording');
    expect(toastKeys()).toEqual(['error bodycam.captureFailed']);
    shell.bus.hostEmit('bodycam-native-state', { sharing: false, error: 'room closed' });
    expect(toastKeys().at(-1)).toBe('error bodycam.shareFailed');
    expect(announced).toEqual([true, false]);
  });

  it('re-sends every recording file as "tolvo:recording-file" with its payload', async () => {
    const files: unknown[] = [];
    const listener = (event: Event) => files.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:recording-file', listener);
    mount();
    shell.bus.hostEmit('recording-file', { path: '/clips/r.mp4', kind: 'recording', ok: true });
    window.removeEventListener('tolvo:recording-file', listener);
    expect(files).toEqual([{ path: '/clips/r.mp4', kind: 'recording', ok: true }]);
  });

  it('a recorder that ends on its own ends record-only capture without the stop toast', async () => {
    mount();
    await recordOnly();
    shell.bus.hostEmit('recording-ended', { error: 'giving up after 5 failed opens' });
    await settle();
    expect(toastKeys()).toEqual(['info bodycam.recordStarted', 'error bodycam.recordEnded']);
    expect([store.recordingOnly(), store.recording()]).toEqual([false, false]);
    expect(commands().at(-1)).toBe('stop_bodycam');
  });

  it('a recorder that ends on a full disk says where and how much room is left', async () => {
    mount();
    await recordOnly();
    shell.bus.hostEmit('recording-ended', {
      error: 'avio_open: No space left on device',
      diskFull: { folder: '/home/m/Videos', freeBytes: 3 * 1024 * 1024 + 5 },
    });
    await settle();
    expect(toasts.at(-1)).toMatchObject({
      kind: 'error',
      key: 'bodycam.recordEndedDiskFull',
      params: { folder: '/home/m/Videos', mb: 3 },
    });
  });

  it('a minimised window is told once while it stays so, and forgotten when it is back or the capture ends', async () => {
    mount();
    await recordOnly();
    for (const hidden of [false, true, true]) shell.bus.hostEmit('bodycam-source-hidden', { hidden });
    expect(store.sourceHidden()).toBe(true);
    expect(toastKeys()).toEqual(['info bodycam.recordStarted', 'info bodycam.sourceHidden']);
    shell.bus.hostEmit('bodycam-source-hidden', { hidden: false });
    expect(store.sourceHidden()).toBe(false);
    shell.bus.hostEmit('bodycam-source-hidden', { hidden: true });
    shell.bus.hostEmit('bodycam-native-state', { sharing: false, error: null });
    await settle();
    expect(store.sourceHidden()).toBe(false);
    expect(toastKeys()).toEqual([
      'info bodycam.recordStarted',
      'info bodycam.sourceHidden',
      'info bodycam.sourceHidden',
    ]);
  });

  it('a listener whose registration completes after the unmount is removed at once', async () => {
    const listen = shell.listen.bind(shell);
    const registrations: (() => void)[] = [];
    shell.listen = (event, handler) =>
      new Promise((resolve) => registrations.push(() => void listen(event, handler).then(resolve)));
    mount();
    dispose();
    registrations.forEach((register) => register());
    await settle();
    shell.bus.hostEmit('recording-file', { path: '/clips/c.mp4', kind: 'clip', ok: true });
    shell.bus.hostEmit('bodycam-native-state', { sharing: false, error: 'capture-no-frames' });
    expect(toastKeys()).toEqual([]);
  });
});

describe('recorder operations', () => {
  it('a mark without a recording plays the error cue; with one it marks, chimes and names the clip length', async () => {
    recordingReady('clips');
    mount();
    await store.markMoment();
    expect(sounds).toEqual(['cue error @0.8']);
    await shareNative();
    await store.markMoment();
    expect(commands().at(-1)).toBe('recording_mark');
    expect(sounds.at(-1)).toBe('tones 1175,1175 @0.8');
    expect(toasts.map((toast) => [toast.kind, toast.key, toast.params])).toEqual([
      ['error', 'bodycam.markNotRecording', undefined],
      ['success', 'bodycam.markedClips', { seconds: 30 }],
    ]);
  });

  it('saves clips only while recording in the "clips" mode', async () => {
    recordingReady('continuous');
    mount();
    await shareNative();
    await store.saveClip();
    expect(commands()).not.toContain('save_clip');
  });
});

describe('the sharing announcement', () => {
  it('is sent again when the realtime connection comes back while sharing, not at mount', async () => {
    mount();
    setConnected(false);
    setConnected(true);
    expect(announced).toEqual([]);
    await shareNative();
    setConnected(false);
    setConnected(true);
    expect(announced).toEqual([true, true]);
  });
});

describe('sharing from a browser', () => {
  let display: MediaStreamTrack & { stopped?: boolean };
  let refuse: Error | null;
  beforeEach(() => {
    refuse = null;
    display = {
      kind: 'video',
      stop: () => void (display.stopped = true),
      addEventListener: () => {},
    } as never;
    vi.stubGlobal('navigator', {
      ...navigator,
      mediaDevices: {
        getDisplayMedia: async () => {
          if (refuse) throw refuse;
          return { getVideoTracks: () => [display] };
        },
      },
    });
  });

  it('publishes the screen at the configured size, rate and bitrate, and the browser stop ends it', async () => {
    mount({ desktop: false });
    await store.startSharing();
    await settle();
    expect(store.sharing()).toBe(true);
    expect(memoryJournal.map((entry) => entry.call)).toEqual(['connect', 'shareScreen']);
    expect(JSON.parse(memoryJournal[1].value!)).toEqual({
      width: 1280,
      height: 720,
      fps: 30,
      maxBitrate: 2_500_000,
      simulcast: false,
    });
    memoryRooms[0].endScreenShare();
    await settle();
    expect(store.sharing()).toBe(false);
    expect(memoryRooms[0].state()).toBe('disconnected');
    expect(announced).toEqual([true, false]);
  });

  it('a declined prompt needs no toast; any other failure toasts; both leave the room', async () => {
    mount({ desktop: false });
    refuse = Object.assign(new Error('Permission denied by user'), { name: 'NotAllowedError' });
    await store.startSharing();
    refuse = new Error('Could not start video source');
    await store.startSharing();
    await settle();
    expect(toastKeys()).toEqual(['error bodycam.shareFailed']);
    expect(memoryRooms.map((room) => room.state())).toEqual(['disconnected', 'disconnected']);
    expect([store.sharing(), store.starting()]).toEqual([false, false]);
  });

  it('a room that drops its connection ends sharing', async () => {
    mount({ desktop: false });
    await store.startSharing();
    memoryRooms[0].dropConnection();
    expect(store.sharing()).toBe(false);
    expect(announced).toEqual([true, false]);
  });
});
