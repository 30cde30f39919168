// What a noise filter is to the microphone's track: a track processor that can be switched on and off.
import type { AudioProcessorOptions, Track, TrackProcessor } from 'livekit-client';

export interface NoiseFilterProcessor extends TrackProcessor<Track.Kind.Audio, AudioProcessorOptions> {
  setEnabled(enabled: boolean): Promise<void> | void;
}
