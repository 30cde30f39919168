// Which processor the microphone runs through in each room: the radio effect, the noise filter, or
// none. Only one can run at a time, and the radio effect wins.
import { setLogLevel, type LocalAudioTrack } from 'livekit-client';
import { loadNoiseFilter } from './noiseFilter';
import type { NoiseFilterProcessor } from './noiseFilterProcessor';
import { krispAllowed } from './noiseFilterGate';
import { RadioEqProcessor } from './RadioEqProcessor';

// LiveKit's own loggers speak up only for what needs attention.
setLogLevel('warn');

export interface MicProcessorChoice {
  radioEffect: boolean;
  noiseSuppression: boolean;
}

const micTracks = new Map<object, LocalAudioTrack>();
const noiseFilters = new Map<object, NoiseFilterProcessor>();

/** The microphone track last given for `room`, to apply its processor again after a preference change. */
export const roomMicTrack = (room: object) => micTracks.get(room);
/** The noise filter running in `room`, which the voice engine enables or disables after the preference. */
export const roomNoiseFilter = (room: object) => noiseFilters.get(room);

export function forgetRoomMic(room: object) {
  micTracks.delete(room);
  noiseFilters.delete(room);
}

async function stopProcessor(track: LocalAudioTrack) {
  try {
    await track.stopProcessor();
  } catch {
    // The track then simply has no processor.
  }
}

export async function applyMicProcessor(room: object, track: LocalAudioTrack, choice: MicProcessorChoice) {
  micTracks.set(room, track);
  noiseFilters.delete(room);
  await stopProcessor(track);
  try {
    if (choice.radioEffect) {
      await track.setProcessor(new RadioEqProcessor());
    } else if (choice.noiseSuppression && krispAllowed()) {
      const { KrispNoiseFilter } = await loadNoiseFilter();
      const filter = KrispNoiseFilter();
      await track.setProcessor(filter);
      await filter.setEnabled(true);
      noiseFilters.set(room, filter);
    }
  } catch {
    console.warn('mic processor unavailable (using raw mic)');
    noiseFilters.delete(room);
    await stopProcessor(track);
  }
}
