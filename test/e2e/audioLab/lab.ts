// Renders the radio graph and the cue tones offline and measures what comes out, for the tests.
import { buildRadioGraph } from '../../../web/voice/audio/radioGraph';
import { alertSteps, scheduleTones } from '../../../web/voice/sounds/tones';

const RATE = 48000;

async function render(seconds: number, wire: (context: OfflineAudioContext) => void): Promise<Float32Array> {
  const context = new OfflineAudioContext(1, Math.round(seconds * RATE), RATE);
  wire(context);
  return (await context.startRendering()).getChannelData(0);
}

function rms(samples: Float32Array) {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  return Math.sqrt(sum / samples.length);
}

// A steady tone of `hz` at half scale through `path`, after the filters have settled.
async function throughPath(hz: number, path: (context: OfflineAudioContext, source: AudioNode) => void) {
  const samples = await render(0.5, (context) => {
    const oscillator = context.createOscillator();
    oscillator.frequency.value = hz;
    const amplitude = context.createGain();
    amplitude.gain.value = 0.5;
    oscillator.connect(amplitude);
    path(context, amplitude);
    oscillator.start(0);
  });
  return samples.subarray(RATE * 0.2);
}

/**
 * The level of what the radio graph adds to its dry path for a tone of `hz`, over the dry path's own
 * level: the graph's output less the dry path's, sample by sample.
 */
export async function wetOverDry(hz: number) {
  const radio = await throughPath(
    hz,
    (context, source) => void buildRadioGraph(context, source, context.destination),
  );
  const dry = await throughPath(hz, (context, source) => {
    const gain = context.createGain();
    gain.gain.value = 0.2;
    source.connect(gain).connect(context.destination);
  });
  return rms(radio.map((sample, i) => sample - dry[i])) / rms(dry);
}

const firstIndex = (samples: Float32Array, test: (value: number) => boolean, from = 0) => {
  for (let i = from; i < samples.length; i++) if (test(Math.abs(samples[i]))) return i;
  return -1;
};
const lastIndex = (samples: Float32Array, test: (value: number) => boolean) => {
  for (let i = samples.length - 1; i >= 0; i--) if (test(Math.abs(samples[i]))) return i;
  return -1;
};

/** One 4 kHz step of 0.2 s at 0.05 s: when it sounds, reaches its peak and falls silent, in ms. */
export async function toneStep() {
  const start = 0.02;
  const step = { f: 4000, t: 0.05, d: 0.2 };
  const peak = 0.35;
  const samples = await render(0.4, (context) =>
    scheduleTones(context, context.destination, start, [step], 'sine', peak),
  );
  const toMs = (index: number) => (index / RATE - start - step.t) * 1000;
  return {
    soundsAt: toMs(firstIndex(samples, (value) => value > 1e-4)),
    peaksAt: toMs(firstIndex(samples, (value) => value >= 0.95 * peak)),
    silentAt: toMs(lastIndex(samples, (value) => value > 1e-4)),
    endsAt: step.d * 1000,
  };
}

/** The start times in s of every stretch of sound that follows at least 0.1 s of silence. */
export async function alertRepeats(repeat: number) {
  const samples = await render(1.6 * repeat + 0.5, (context) =>
    scheduleTones(context, context.destination, 0.1, alertSteps(repeat), 'square', 0.5),
  );
  const starts: number[] = [];
  let lastSound = -RATE;
  for (let i = 0; i < samples.length; i++) {
    if (Math.abs(samples[i]) <= 1e-4) continue;
    if (i - lastSound > 0.1 * RATE) starts.push(i / RATE);
    lastSound = i;
  }
  return starts;
}
