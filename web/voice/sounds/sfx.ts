// Playing one audio file on the member's output device at the output volume.
import { DEFAULT_DEVICE, storedOutputDevice, storedOutputVolume } from '../audio/audioSettings';
import { routeToOutput } from '../audio/outputRouting';

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

/** A caller's volume scaled by the member's output volume, between 0 and 1. */
export const outputLevel = (volume: number) =>
  clamp01((Math.min(100, Math.max(0, storedOutputVolume())) / 100) * volume);

/** Addresses of the web's own schemes stay as they are; anything else is a file of the front end. */
export function soundUrl(url: string): string {
  if (/^(https?|blob|data):/i.test(url)) return url;
  return '/' + url.replace(/^\/+/, '');
}

export async function playSfx(url: string, options: { volume?: number } = {}): Promise<void> {
  try {
    const element = new Audio(soundUrl(url));
    element.volume = outputLevel(options.volume ?? 1);
    const device = storedOutputDevice();
    if (device !== DEFAULT_DEVICE) await routeToOutput(element, device);
    await element.play();
  } catch {
    console.warn('playSfx failed', url);
  }
}
