import { beforeEach, describe, expect, it, vi } from 'vitest';

// The store reads local storage when its module loads, so each case loads it afresh.
async function loadStore(stored: Record<string, string>) {
  localStorage.clear();
  for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
  vi.resetModules();
  return import('./recordingSettingsStore');
}

const k = (name: string) => `tolvo-bodycam-rec-${name}`;

describe('recording settings store', () => {
  beforeEach(() => localStorage.clear());

  it('builds a fresh install config that is not ready', async () => {
    const store = await loadStore({});
    expect(store.buildRecordingConfig()).toEqual({
      mode: 'continuous',
      folder: '',
      targetHeight: 0,
      clipSeconds: 30,
      splitMinutes: 5,
      diskCapMb: 0,
      bitrateKbps: 0,
      includeMic: false,
      includeDesktopAudio: false,
      overlay: false,
      overlayName: '',
      overlaySubtitle: '',
      bufferSeconds: 30,
    });
    expect(store.isRecordingReady()).toBe(false);
  });

  it.each([
    ['unknown mode', { [k('mode')]: 'Dashcam' }, 'mode', 'continuous'],
    ['trailing text', { [k('clip-seconds')]: '45s' }, 'clipSeconds', 45],
    ['no number', { [k('clip-seconds')]: 'abc' }, 'clipSeconds', 30],
    ['zero sent as zero', { [k('clip-seconds')]: '0' }, 'clipSeconds', 0],
    ['negative kept within the host range', { [k('bitrate-kbps')]: '-5' }, 'bitrateKbps', 0],
    ['resolution source', { [k('resolution')]: 'source' }, 'targetHeight', 0],
    ['resolution 1440', { [k('resolution')]: '1440' }, 'targetHeight', 1440],
    ['resolution 1080', { [k('resolution')]: '1080' }, 'targetHeight', 1080],
    ['resolution 720', { [k('resolution')]: '720' }, 'targetHeight', 720],
    [
      'separate tracks with the microphone only',
      { [k('include-mic')]: 'true' },
      'separateAudioTracks',
      undefined,
    ],
    [
      'phrases longer than the clip',
      { 'tolvo-voice-clip-phrases': '[{"seconds":20},{"seconds":90}]' },
      'bufferSeconds',
      90,
    ],
  ])('%s', async (_name, stored, field, value) => {
    const store = await loadStore(stored);
    expect((store.buildRecordingConfig() as unknown as Record<string, unknown>)[field]).toBe(value);
  });

  it.each([
    ['clip seconds 0.4', 'setClipSeconds', 0.4, 'clip-seconds', '1'],
    ['bitrate -5', 'setBitrateKbps', -5, 'bitrate-kbps', '0'],
    ['split minutes NaN', 'setSplitMinutes', NaN, 'split-minutes', '1'],
  ] as const)('setter %s stores the normalised number', async (_n, setter, value, name, text) => {
    const store = await loadStore({});
    store[setter](value);
    expect(localStorage.getItem(k(name))).toBe(text);
  });

  it('a folder of blanks is not ready', async () => {
    const store = await loadStore({ [k('enabled')]: 'true', [k('folder')]: '   ' });
    expect(store.isRecordingReady()).toBe(false);
    store.setRecordingFolder('/clips');
    expect(store.isRecordingReady()).toBe(true);
  });
});
