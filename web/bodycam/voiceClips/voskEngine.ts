// The speech engine on vosk-browser, which runs the recogniser in a worker of its own. This module pulls in
// the library, several megabytes with its WebAssembly, so it is only ever imported on first use.
import { Model } from 'vosk-browser';
import type { SpeechEngine, SpeechModel } from './speechEngine';

// Only the library's errors reach the console.
const LOG_LEVEL = -1;

// The library's own terminate asks its worker to free the model, which a worker whose model never loaded
// fails to do, and then stays alive with its WebAssembly memory; ending the worker as well frees it in every
// case. The library keeps the worker in a field it does not declare to its callers.
const workerOf = (model: Model) => (model as unknown as { worker?: Worker }).worker;

export const voskEngine: SpeechEngine = {
  createModel(url): SpeechModel {
    const model = new Model(url, LOG_LEVEL);
    return {
      onLoad: (listener) => model.on('load', (message) => listener('result' in message && message.result)),
      onError: (listener) =>
        model.on('error', (message) => listener('error' in message ? message.error : undefined)),
      createRecognizer(sampleRate, grammar) {
        const recognizer = new model.KaldiRecognizer(sampleRate, grammar && JSON.stringify(grammar));
        return {
          acceptWaveform: (buffer) => recognizer.acceptWaveform(buffer),
          onResult: (listener) =>
            recognizer.on('result', (message) => {
              if (message.event === 'result') listener(message.result?.text ?? '');
            }),
          onPartialResult: (listener) =>
            recognizer.on('partialresult', (message) => {
              if (message.event === 'partialresult') listener(message.result?.partial ?? '');
            }),
          remove: () => recognizer.remove(),
        };
      },
      terminate() {
        model.terminate();
        workerOf(model)?.terminate();
      },
    };
  },
};
