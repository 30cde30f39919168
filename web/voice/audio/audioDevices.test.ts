import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { spectrumLevel, useAudioDevices } from './audioDevices';
import { denyMicConsent } from './micConsent';

const device = (kind: MediaDeviceKind, deviceId: string, groupId: string, label = '') =>
  ({ kind, deviceId, groupId, label }) as MediaDeviceInfo;

const devices = [
  device('audioinput', 'default', 'g1', 'Default'),
  device('audioinput', 'communications', 'g2', 'Communications'),
  device('audioinput', 'headset-mic', 'g2', 'Headset'),
  device('audiooutput', 'communications', 'g9'),
  device('audiooutput', 'a1b2c3d4e5f6', 'g3'),
];

let probes: { stopped: boolean }[] = [];
beforeEach(() => {
  localStorage.clear();
  probes = [];
  vi.stubGlobal('navigator', {
    ...navigator,
    mediaDevices: Object.assign(new EventTarget(), {
      getUserMedia: async () => {
        const track = { stopped: false, stop: () => (track.stopped = true) };
        probes.push(track);
        return { getTracks: () => [track] };
      },
      enumerateDevices: async () => devices,
    }),
  });
});
afterEach(() => vi.unstubAllGlobals());

function mount() {
  return createRoot((dispose) => ({ store: useAudioDevices(), dispose }));
}

describe('useAudioDevices', () => {
  it('lists the devices without the communications entry and resolves it to its real device', async () => {
    localStorage.setItem('tolvo-mic-consent', '1');
    localStorage.setItem('tolvo-audio-input-device', 'communications');
    localStorage.setItem('tolvo-audio-output-device', 'communications');
    const { store, dispose } = mount();
    await vi.waitFor(() => expect(store.permissionGranted()).toBe(true));
    await vi.waitFor(() => expect(store.outputDevices()).toHaveLength(1));
    expect(store.inputDevices().map((entry) => entry.label)).toEqual(['Default', 'Headset']);
    expect(store.outputDevices()).toEqual([
      { deviceId: 'a1b2c3d4e5f6', kind: 'audiooutput', label: 'Speaker (a1b2c3d4)' },
    ]);
    expect(store.selectedInput()).toBe('headset-mic');
    expect(store.selectedOutput()).toBe('default');
    expect(localStorage.getItem('tolvo-audio-input-device')).toBe('headset-mic');
    expect(probes.every((probe) => probe.stopped)).toBe(true);
    dispose();
  });

  it('opens nothing when the member refuses the microphone', async () => {
    const { store, dispose } = mount();
    denyMicConsent();
    await vi.waitFor(() => expect(probes).toEqual([]));
    expect(store.permissionGranted()).toBe(false);
    expect(store.inputDevices()).toEqual([]);
    dispose();
  });
});

describe('the mic test level', () => {
  it.each([
    [[0, 0, 0, 0], 100, 0],
    [[128, 128, 128, 128], 100, 1],
    [[255, 255, 255, 255], 50, 0.5],
    [[128, 0, 0, 0], 100, 0.5],
  ])('of %j at %i %% is %d', (bytes, volume, level) => {
    expect(spectrumLevel(Uint8Array.from(bytes), volume)).toBeCloseTo(level, 6);
  });
});
