// The speech recogniser that clips by voice listen with, seen through the few calls they make: a model that
// loads from an archive, and recognisers on it that take microphone samples and answer texts. The program's
// engine wraps vosk-browser (voskEngine.ts); tests put a scripted one in its place.

export interface SpeechRecognizer {
  /** Feeds one block of microphone samples; may throw when the recogniser is gone. */
  acceptWaveform(buffer: AudioBuffer): void;
  /** A final result: the words of one utterance. */
  onResult(listener: (text: string) => void): void;
  /** What the recogniser hears so far of the current utterance (empty in silence). */
  onPartialResult(listener: (text: string) => void): void;
  remove(): void;
}

export interface SpeechModel {
  /** Once: whether the archive loaded into a usable model. */
  onLoad(listener: (ok: boolean) => void): void;
  /** A failure of the model, with its text when it has one. */
  onError(listener: (text: string | undefined) => void): void;
  /** A recogniser at `sampleRate`; with a grammar it only ever answers those texts or "[unk]". */
  createRecognizer(sampleRate: number, grammar?: readonly string[]): SpeechRecognizer;
  /** Ends the model and everything it holds. */
  terminate(): void;
}

export interface SpeechEngine {
  /** Starts loading the model archive at `url`. */
  createModel(url: string): SpeechModel;
}
