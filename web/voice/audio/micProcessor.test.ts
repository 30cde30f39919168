import type { LocalAudioTrack } from 'livekit-client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyMicProcessor, roomNoiseFilter } from './micProcessor';
import { rememberServerUrl } from './noiseFilterGate';
import { radioCurve } from './radioGraph';

const fakeFilter = {
  name: 'fake-noise-filter',
  init: vi.fn(),
  restart: vi.fn(),
  destroy: vi.fn(),
  setEnabled: vi.fn(),
};
vi.mock('./krispNoiseFilter', () => ({ KrispNoiseFilter: () => fakeFilter }));

function fakeTrack(failOnSet = false) {
  const processors: string[] = [];
  const track = {
    processors,
    stopProcessor: vi.fn(async () => {
      processors.push('stopped');
    }),
    setProcessor: vi.fn(async (processor: { name: string }) => {
      if (failOnSet) throw new Error('no audio context');
      processors.push(processor.name);
    }),
  };
  return track as typeof track & LocalAudioTrack;
}

beforeEach(() => {
  // jsdom calls itself an Apple browser, which would read as an old Safari.
  vi.spyOn(navigator, 'vendor', 'get').mockReturnValue('Google Inc.');
  fakeFilter.setEnabled.mockClear();
  rememberServerUrl('wss://community.livekit.cloud');
});

afterEach(() => vi.restoreAllMocks());

describe('applyMicProcessor', () => {
  it.each([
    ['both on', { radioEffect: true, noiseSuppression: true }, ['stopped', 'radio-eq'], false],
    [
      'noise suppression alone',
      { radioEffect: false, noiseSuppression: true },
      ['stopped', 'fake-noise-filter'],
      true,
    ],
    ['neither', { radioEffect: false, noiseSuppression: false }, ['stopped'], false],
  ])('with %s', async (_name, choice, processors, filtered) => {
    const room = {};
    const track = fakeTrack();
    await applyMicProcessor(room, track, choice);
    expect(track.processors).toEqual(processors);
    expect(roomNoiseFilter(room) === fakeFilter).toBe(filtered);
    expect(fakeFilter.setEnabled).toHaveBeenCalledTimes(filtered ? 1 : 0);
    if (filtered) expect(fakeFilter.setEnabled).toHaveBeenCalledWith(true);
  });

  it('leaves the noise filter out on a self-hosted server', async () => {
    rememberServerUrl('wss://voice.example.org');
    const track = fakeTrack();
    await applyMicProcessor({}, track, { radioEffect: false, noiseSuppression: true });
    expect(track.processors).toEqual(['stopped']);
  });

  it('falls back to the raw microphone when a processor fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const track = fakeTrack(true);
    await applyMicProcessor({}, track, { radioEffect: true, noiseSuppression: false });
    expect(warn).toHaveBeenCalledWith('mic processor unavailable (using raw mic)');
    expect(track.processors).toEqual(['stopped', 'stopped']);
  });
});

describe('the radio curve', () => {
  it('has 8192 points and starts at x = -1', () => {
    const curve = radioCurve();
    expect(curve).toHaveLength(8192);
    expect(curve[0]).toBeCloseTo(-((6 * Math.PI) / 9) / (Math.PI + 3), 6);
    expect(curve[4096]).toBe(0);
  });
});
