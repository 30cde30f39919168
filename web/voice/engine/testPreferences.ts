// The preferences of an engine under test: the defaults, with any of them replaced.
import type { VoicePreferences } from './voiceEngine';

export const testPreferences = (changes: Partial<VoicePreferences> = {}): VoicePreferences => ({
  cueVolume: () => 50,
  pttSoundsEnabled: () => true,
  voiceCuesEnabled: () => true,
  voiceCueVolume: () => 50,
  noiseSuppressionEnabled: () => false,
  radioEqEnabled: () => false,
  pttReleaseMs: () => 250,
  ...changes,
});
