// The device store and the sound player, driven by the tests from inside a loaded page.
import { createRoot } from 'solid-js';
import { useAudioDevices, type AudioDevices } from '../../../web/voice/audio/audioDevices';
import { playSfx } from '../../../web/voice/sounds/sfx';

let store: AudioDevices | null = null;

const devices = () => {
  if (!store) store = createRoot(() => useAudioDevices());
  return store;
};

export const ready = () => devices().permissionGranted() && devices().outputDevices().length > 0;
const named = (list: { label: string; deviceId: string }[], label: string) =>
  list.find((device) => device.label === label)?.deviceId;
export const inputNamed = (label: string) => named(devices().inputDevices(), label);
export const outputNamed = (label: string) => named(devices().outputDevices(), label);
export const inputLabels = () => devices().inputDevices().map((device) => device.label);
export const outputLabels = () => devices().outputDevices().map((device) => device.label);
export const selectInput = (id: string) => devices().selectInput(id);
export const selectOutput = (id: string) => devices().selectOutput(id);
export const startMicTest = () => devices().startMicTest({ monitor: false });
export const stopMicTest = () => devices().stopMicTest();
export const isTesting = () => devices().isTesting();
export const micLevel = () => devices().micLevel();
export const startOutputTest = () => devices().startOutputTest();
export const isTestingOutput = () => devices().isTestingOutput();
export { playSfx };

/** The highest mic level over the next `frames` animation frames. */
export function highestLevel(frames: number): Promise<number> {
  return new Promise((resolve) => {
    let highest = 0;
    let left = frames;
    const look = () => {
      highest = Math.max(highest, micLevel());
      if (--left > 0) requestAnimationFrame(look);
      else resolve(highest);
    };
    requestAnimationFrame(look);
  });
}
