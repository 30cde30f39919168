// The noise filter's own chunk. The Krisp filter is a closed component this build cannot carry; in its
// place a plain band filter takes away mains hum and rumble below 90 Hz and hiss above 7 kHz, behind
// the same calls (create, set on the track, enable or disable, stop).
import type { AudioProcessorOptions } from 'livekit-client';
import type { NoiseFilterProcessor } from './noiseFilterProcessor';

const LOW_CUT_HZ = 90;
const HIGH_CUT_HZ = 7000;

class BandNoiseFilter implements NoiseFilterProcessor {
  name = 'noise-filter';
  processedTrack?: MediaStreamTrack;
  private enabled = true;
  private graph: { source: AudioNode; filters: AudioNode[]; destination: AudioNode } | null = null;

  async init(options: AudioProcessorOptions) {
    const context = options.audioContext;
    const source = context.createMediaStreamSource(new MediaStream([options.track]));
    const filters = (
      [
        ['highpass', LOW_CUT_HZ],
        ['lowpass', HIGH_CUT_HZ],
      ] as const
    ).map(([type, frequency]) => {
      const filter = context.createBiquadFilter();
      filter.type = type;
      filter.frequency.value = frequency;
      return filter;
    });
    filters[0].connect(filters[1]);
    const destination = context.createMediaStreamDestination();
    filters[1].connect(destination);
    this.graph = { source, filters, destination };
    this.route();
    this.processedTrack = destination.stream.getAudioTracks()[0];
  }

  async restart(options: AudioProcessorOptions) {
    await this.destroy();
    await this.init(options);
  }

  async destroy() {
    for (const node of this.graph ? [this.graph.source, ...this.graph.filters] : []) node.disconnect();
    this.graph = null;
    this.processedTrack = undefined;
  }

  setEnabled(enabled: boolean) {
    this.enabled = enabled;
    this.route();
  }

  // Disabled, the microphone goes straight through.
  private route() {
    if (!this.graph) return;
    const { source, filters, destination } = this.graph;
    source.disconnect();
    source.connect(this.enabled ? filters[0] : destination);
  }
}

export const KrispNoiseFilter = (): NoiseFilterProcessor => new BandNoiseFilter();
