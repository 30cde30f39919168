// The member's audio settings kept in local storage: the chosen devices, their volumes and the two
// capture switches that every microphone the program opens follows.
import { createSignal } from 'solid-js';
import { localTextStore } from '../../foundation/textStore';

export const audioKeys = {
  micConsent: 'tolvo-mic-consent',
  inputDevice: 'tolvo-audio-input-device',
  outputDevice: 'tolvo-audio-output-device',
  inputVolume: 'tolvo-audio-input-volume',
  outputVolume: 'tolvo-audio-output-volume',
  echoCancellation: 'tolvo-audio-echo-cancellation',
  autoGain: 'tolvo-audio-auto-gain',
} as const;

export const DEFAULT_DEVICE = 'default';
// The system's communications pseudo-device; it is no device of its own.
export const COMMUNICATIONS_DEVICE = 'communications';

export const readSetting = (key: string) => localTextStore.read(key);
export const writeSetting = (key: string, text: string) => localTextStore.write(key, text);

/** The stored device id of `key`, with the communications pseudo-device read as the default one. */
export function storedDevice(key: string): string {
  const stored = readSetting(key);
  return !stored || stored === COMMUNICATIONS_DEVICE ? DEFAULT_DEVICE : stored;
}

export const storedInputDevice = () => storedDevice(audioKeys.inputDevice);
export const storedOutputDevice = () => storedDevice(audioKeys.outputDevice);

/** A stored volume percent; anything that is no number reads as 100. */
export function storedPercent(key: string): number {
  const value = Number.parseFloat(readSetting(key) ?? '');
  return Number.isFinite(value) ? value : 100;
}

export const storedOutputVolume = () => storedPercent(audioKeys.outputVolume);

const switchSignal = (key: string) => {
  const [on, setOn] = createSignal(readSetting(key) !== 'false');
  const set = (next: boolean) => {
    writeSetting(key, next ? 'true' : 'false');
    setOn(next);
  };
  return [on, set] as const;
};

export const [echoCancellationEnabled, setEchoCancellationEnabled] = switchSignal(audioKeys.echoCancellation);
export const [autoGainEnabled, setAutoGainEnabled] = switchSignal(audioKeys.autoGain);

/** The capture constraints of every microphone the program opens. */
export const audioCaptureOptions = () => ({
  echoCancellation: echoCancellationEnabled(),
  autoGainControl: autoGainEnabled(),
});

const handsFree = /hands[- ]?free|manos libres/i;

/** Whether a device label names a hands-free headset, whose microphone drags the headset to call quality. */
export const isHandsFreeLabel = (label: string) => handsFree.test(label);
export const isHandsFreeName = isHandsFreeLabel;
