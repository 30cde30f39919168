// The "radio" sound: a band-limited, slightly driven voice with a little of the dry signal under it.

const CURVE_POINTS = 8192;
const DRIVE = 3;

/** The wave shaper's soft-clipping curve. */
export function radioCurve(): Float32Array<ArrayBuffer> {
  const curve = new Float32Array(CURVE_POINTS);
  for (let i = 0; i < CURVE_POINTS; i++) {
    const x = (2 * i) / CURVE_POINTS - 1;
    curve[i] = ((3 + DRIVE) * x * 20 * (Math.PI / 180)) / (Math.PI + DRIVE * Math.abs(x));
  }
  return curve;
}

function biquad(context: BaseAudioContext, type: BiquadFilterType, frequency: number) {
  const filter = context.createBiquadFilter();
  filter.type = type;
  filter.frequency.value = frequency;
  return filter;
}

function gain(context: BaseAudioContext, value: number) {
  const node = context.createGain();
  node.gain.value = value;
  return node;
}

/** Connects `source` to `destination` through the radio effect; answers every node it made. */
export function buildRadioGraph(
  context: BaseAudioContext,
  source: AudioNode,
  destination: AudioNode,
): AudioNode[] {
  const highPass = biquad(context, 'highpass', 220);
  const lowPass = biquad(context, 'lowpass', 3600);
  const presence = biquad(context, 'peaking', 1800);
  presence.Q.value = 0.9;
  presence.gain.value = 2;
  const shaper = context.createWaveShaper();
  shaper.curve = radioCurve();
  shaper.oversample = '2x';
  const drive = gain(context, 1);
  const level = gain(context, 0.85);
  const dry = gain(context, 0.2);

  const wet = [source, highPass, lowPass, presence, shaper, drive, level, destination];
  wet.slice(1).forEach((node, index) => wet[index].connect(node));
  source.connect(dry);
  dry.connect(destination);
  return [highPass, lowPass, presence, shaper, drive, level, dry];
}
