// Recognisers fed from the member's microphone: the speech model, the microphone chosen in the voice
// settings, and one recogniser per request on a silent audio graph that nothing plays out.
import { DEFAULT_DEVICE, storedInputDevice } from '../../voice/audio/audioSettings';
import type { SpeechRecognizer } from './speechEngine';
import { loadSpeechModel } from './speechModel';

export interface RecognitionRequest {
  /** Restricts the recogniser to these texts (and "[unk]" for anything else). */
  grammar?: readonly string[];
  /** A final result with text. */
  onFinal(text: string): void;
  /** Each partial result, empty in silence. */
  onPartial?(text: string): void;
}

const FRAMES_PER_BLOCK = 4096;
const UNKNOWN = '[unk]';

function openMicrophone(): Promise<MediaStream> {
  const device = storedInputDevice();
  const audio: MediaTrackConstraints = {
    channelCount: 1,
    echoCancellation: true,
    noiseSuppression: true,
    autoGainControl: true,
  };
  if (device !== DEFAULT_DEVICE) audio.deviceId = { exact: device };
  return navigator.mediaDevices.getUserMedia({ audio, video: false });
}

/** Starts listening; answers the stop that releases the microphone, the audio graph and the recognisers. */
export async function listenOnMicrophone(requests: readonly RecognitionRequest[]): Promise<() => void> {
  const model = await loadSpeechModel();
  const stream = await openMicrophone();
  const recognizers: SpeechRecognizer[] = [];
  let context: AudioContext | null = null;
  const release = () => {
    stream.getTracks().forEach((track) => track.stop());
    void context?.close().catch(() => {});
    recognizers.forEach((recognizer) => recognizer.remove());
  };
  try {
    const audio = new AudioContext();
    context = audio;
    for (const request of requests) {
      const grammar = request.grammar && [...request.grammar, UNKNOWN];
      const recognizer = model.createRecognizer(audio.sampleRate, grammar);
      recognizers.push(recognizer);
      recognizer.onResult((text) => {
        if (text) request.onFinal(text);
      });
      recognizer.onPartialResult((text) => request.onPartial?.(text));
    }
    const source = audio.createMediaStreamSource(stream);
    const processor = audio.createScriptProcessor(FRAMES_PER_BLOCK, 1, 1);
    const silence = audio.createGain();
    silence.gain.value = 0;
    // A recogniser that fails is told once: its feed fails again with every block, a dozen times a second.
    const failed = new Set<SpeechRecognizer>();
    processor.onaudioprocess = (event) => {
      for (const recognizer of recognizers) {
        try {
          recognizer.acceptWaveform(event.inputBuffer);
        } catch (error) {
          if (!failed.has(recognizer)) console.warn('voice clip: acceptWaveform failed', error);
          failed.add(recognizer);
        }
      }
    };
    source.connect(processor);
    processor.connect(silence);
    silence.connect(audio.destination);
    let stopped = false;
    return () => {
      if (stopped) return;
      stopped = true;
      processor.onaudioprocess = null;
      source.disconnect();
      processor.disconnect();
      silence.disconnect();
      release();
    };
  } catch (error) {
    release();
    throw error;
  }
}
