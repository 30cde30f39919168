// The voice cues (joins, leaves, mute, deafen, moves): played only while the member has them on, at their own
// volume.
import type { Accessor } from 'solid-js';
import { playCue } from './cues';
import type { SoundEvent } from './soundEvents';

export interface VoiceCuePreferences {
  voiceCuesEnabled: Accessor<boolean>;
  voiceCueVolume: Accessor<number>;
}

/** The cue player for these preferences. */
export const voiceCuesFor = (preferences: VoiceCuePreferences) => (event: SoundEvent) => {
  if (preferences.voiceCuesEnabled()) playCue(event, preferences.voiceCueVolume() / 100);
};
