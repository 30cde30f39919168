import { beforeEach, describe, expect, it } from 'vitest';
import {
  audioCaptureOptions,
  isHandsFreeLabel,
  setAutoGainEnabled,
  storedInputDevice,
} from './audioSettings';

beforeEach(() => localStorage.clear());

describe('audio settings', () => {
  it.each([
    [null, 'default'],
    ['communications', 'default'],
    ['mic-42', 'mic-42'],
  ])('reads the stored input %s as %s', (stored, device) => {
    if (stored) localStorage.setItem('tolvo-audio-input-device', stored);
    expect(storedInputDevice()).toBe(device);
  });

  it('opens microphones with the switches as stored', () => {
    expect(audioCaptureOptions()).toEqual({ echoCancellation: true, autoGainControl: true });
    setAutoGainEnabled(false);
    expect(localStorage.getItem('tolvo-audio-auto-gain')).toBe('false');
    expect(audioCaptureOptions()).toEqual({ echoCancellation: true, autoGainControl: false });
  });

  it.each([
    ['Headset (Hands-Free AG Audio)', true],
    ['WH-1000XM4 Hands Free', true],
    ['handsfree mic', true],
    ['Micrófono (Manos Libres)', true],
    ['Hands  free', false],
    ['Headset Microphone', false],
  ])('%s is hands-free: %s', (label, handsFree) => {
    expect(isHandsFreeLabel(label)).toBe(handsFree);
  });
});
