// The radio effect as a LiveKit track processor: the microphone runs through the radio graph in the
// audio context LiveKit hands over, and the graph's output is what the room hears.
import type { AudioProcessorOptions, Track, TrackProcessor } from 'livekit-client';
import { buildRadioGraph } from './radioGraph';

export class RadioEqProcessor implements TrackProcessor<Track.Kind.Audio, AudioProcessorOptions> {
  name = 'radio-eq';
  processedTrack?: MediaStreamTrack;
  private nodes: AudioNode[] = [];

  async init(options: AudioProcessorOptions) {
    const context = options.audioContext;
    const source = context.createMediaStreamSource(new MediaStream([options.track]));
    const destination = context.createMediaStreamDestination();
    this.nodes = [source, ...buildRadioGraph(context, source, destination), destination];
    this.processedTrack = destination.stream.getAudioTracks()[0];
  }

  async restart(options: AudioProcessorOptions) {
    this.disconnect();
    await this.init(options);
  }

  async destroy() {
    this.disconnect();
    this.processedTrack = undefined;
  }

  private disconnect() {
    for (const node of this.nodes) {
      try {
        node.disconnect();
      } catch {
        // A node that is already apart needs nothing more.
      }
    }
    this.nodes = [];
  }
}
