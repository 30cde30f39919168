// Listens in a page to the voices it plays: every audio element's stream goes to an analyser, and the page
// notes when a tone at `frequency` starts and stops being heard (epoch milliseconds), checked every 5 ms, and
// the loudest any voice has been (its RMS in dB under full scale, -Infinity before anything sounded).
// Answers the page's `window.roomListener`: { transitions: [{ on, at }], on, loudest }.
export function listenForTone(frequency) {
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
      if (tone > -55 && tone > levelAt(analyser, frequency * 2 + 100) + 15) on = true;
    }
    if (on !== listener.on) {
      listener.on = on;
      listener.transitions.push({ on, at: performance.timeOrigin + performance.now() });
    }
  }, 5);
}
