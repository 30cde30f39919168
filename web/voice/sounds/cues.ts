// The sound of each event: the active pack's file, else the built-in one, else its tones, else the alert.
import { playSfx } from './sfx';
import { activePack, packEventVolume, packSound, packVolume } from './soundPacks';
import { builtInSounds, cueTones, type AlertOptions, type SoundEvent } from './soundEvents';
import { speakText } from './speech';
import { playAlertTone, playToneSeq } from './tones';

export const soundFor = (event: SoundEvent) => packSound(activePack(), event) || builtInSounds[event] || '';

/** The active pack's gain for `event`: its own volume times the event's. */
export const packGain = (event: SoundEvent) =>
  (packVolume(activePack()) / 100) * (packEventVolume(activePack(), event) / 100);

export function playSound(event: SoundEvent, volume = 1) {
  const url = soundFor(event);
  if (url) void playSfx(url, { volume: volume * packGain(event) });
}

export function playCue(event: SoundEvent, volume = 1, alertOptions: AlertOptions = {}) {
  if (soundFor(event)) {
    playSound(event, volume);
    return;
  }
  const level = volume * packGain(event);
  const tones = cueTones[event];
  if (tones) playToneSeq(tones.steps, { volume: level, type: tones.type, peak: tones.peak });
  else playAlertTone({ ...alertOptions, volume: level });
}

export async function speakOrCue(event: SoundEvent, text: string, language: string, volume = 1) {
  if (soundFor(event)) playSound(event, volume);
  else if (!(await speakText(text, language, volume * packGain(event)))) playCue('error', volume);
}

export const playErrorCue = (volume: number) => playCue('error', volume);
export const playNoListenersCue = (volume: number) => playCue('whisperNoListeners', volume);

// The names the settings screens and the community pages use for the same operations.
export const playPackSound = playSound;
export const speakCue = speakOrCue;
