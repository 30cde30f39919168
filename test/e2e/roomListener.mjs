// Listens in a page to the voices it plays: every audio element's stream goes to an analyser, and the page
// notes when a tone at `frequency` starts and stops being heard (epoch milliseconds), checked every 5 ms, and
// the loudest any voice has been (its RMS in dB under full scale, -Infinity before anything sounded).
// Answers the page's `window.roomListener`: { transitions: [{ on, at }], on, loudest }.
// `tone` is the frequency in Hz, or { frequency, windowMs }: with a window, the tone counts as heard when it is
// most of the newest `windowMs` of sound (a Goertzel filter over just those samples), so that its start is seen
// within that window instead of within the analyser's 43 ms, as a mouth-to-ear figure needs.
export function listenForTone(tone) {
  const { frequency, windowMs } = typeof tone === 'number' ? { frequency: tone } : tone;
  const context = new AudioContext();
  const analysers = new Map();
  const listener = { transitions: [], on: false, level: -Infinity, loudest: -Infinity };
  window.roomListener = listener;
  const levelAt = (analyser, hz) => {
    const bins = new Float32Array(analyser.frequencyBinCount);
    analyser.getFloatFrequencyData(bins);
    const bin = Math.round((hz / context.sampleRate) * analyser.fftSize);
    return Math.max(bins[bin - 1], bins[bin], bins[bin + 1]);
  };
  // The share of the newest samples' energy that is the tone: about 1 for the tone alone, near 0 without it.
  const toneShare = (samples) => {
    const coefficient = 2 * Math.cos((2 * Math.PI * frequency) / context.sampleRate);
    let [s1, s2, energy] = [0, 0, 0];
    for (const sample of samples) {
      [s1, s2] = [sample + coefficient * s1 - s2, s1];
      energy += sample * sample;
    }
    const power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return { share: energy > 0 ? (2 * power) / (samples.length * energy) : 0, rms: Math.sqrt(energy / samples.length) };
  };
  const heardNow = (analyser, samples) => {
    if (windowMs === undefined) {
      const level = levelAt(analyser, frequency);
      return level > -55 && level > levelAt(analyser, frequency * 2 + 100) + 15;
    }
    const newest = samples.subarray(samples.length - Math.round((windowMs / 1000) * context.sampleRate));
    const { share, rms } = toneShare(newest);
    return share > 0.5 && 20 * Math.log10(rms) > -50;
  };
  setInterval(() => {
    void context.resume();
    for (const element of document.querySelectorAll('audio')) {
      const stream = element.srcObject;
      if (!(stream instanceof MediaStream) || stream.getAudioTracks().length === 0 || analysers.has(stream)) continue;
      const analyser = context.createAnalyser();
      analyser.fftSize = 2048;
      analyser.smoothingTimeConstant = 0;
      context.createMediaStreamSource(stream).connect(analyser);
      analysers.set(stream, analyser);
    }
    let on = false;
    listener.level = -Infinity;
    for (const analyser of analysers.values()) {
      const tone = levelAt(analyser, frequency);
      listener.level = Math.max(listener.level, tone);
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      const rms = Math.sqrt(samples.reduce((sum, sample) => sum + sample * sample, 0) / samples.length);
      listener.loudest = Math.max(listener.loudest, 20 * Math.log10(rms));
      if (heardNow(analyser, samples)) on = true;
    }
    if (on !== listener.on) {
      listener.on = on;
      listener.transitions.push({ on, at: performance.timeOrigin + performance.now() });
    }
  }, windowMs === undefined ? 5 : Math.min(5, windowMs / 2));
}
