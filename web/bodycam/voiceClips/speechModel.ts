// The one speech model of the page: downloaded from the service and loaded on first need, shared by every
// listener, and kept until it is released.
import { serviceOrigin } from '../../foundation/serviceOrigin';
import type { SpeechEngine, SpeechModel } from './speechEngine';

export const SPEECH_MODEL_ARCHIVE = 'vosk-model-small-es-0.42.tar.gz';
const LOAD_TIMEOUT_MS = 180_000;

export const speechModelUrl = () => `${serviceOrigin()}/speech/${SPEECH_MODEL_ARCHIVE}`;

/** Why the model is not there: its download, its library or its load failed. */
export class SpeechModelError extends Error {}

const asModelError = (error: unknown) =>
  error instanceof SpeechModelError
    ? error
    : new SpeechModelError(error instanceof Error ? error.message : String(error));

// The engine and its library are a chunk of their own, fetched with the first model.
const loadEngine = (): Promise<SpeechEngine> => import('./voskEngine').then((module) => module.voskEngine);

let model: SpeechModel | null = null;
let loading: Promise<SpeechModel> | null = null;
// Whether the model that a running load brings should be kept: a release during the load says no, a later
// request yes again, so that only one model ever exists.
let wanted = false;

function loaded(candidate: SpeechModel): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new SpeechModelError('speech model timed out')), LOAD_TIMEOUT_MS);
    const settle = (error?: Error) => {
      clearTimeout(timer);
      if (error) reject(error);
      else resolve();
    };
    candidate.onLoad((ok) => settle(ok ? undefined : new SpeechModelError('speech model failed to load')));
    candidate.onError((text) => settle(new SpeechModelError(text || 'speech model error')));
  });
}

async function load(): Promise<SpeechModel> {
  const engine = await loadEngine().catch((error: unknown) => {
    throw asModelError(error);
  });
  const candidate = engine.createModel(speechModelUrl());
  try {
    await loaded(candidate);
  } catch (error) {
    candidate.terminate();
    throw error;
  }
  if (!wanted) {
    candidate.terminate();
    throw new SpeechModelError('speech model released');
  }
  model = candidate;
  return candidate;
}

/**
 * The loaded model; a request during a load waits for that load. A failed load, a `SpeechModelError`, is tried
 * again next time.
 */
export function loadSpeechModel(): Promise<SpeechModel> {
  wanted = true;
  if (model) return Promise.resolve(model);
  if (!loading) {
    const running = load();
    loading = running;
    const done = () => {
      if (loading === running) loading = null;
    };
    running.then(done, done);
  }
  return loading;
}

/** Terminates the model; a load under way ends with its model terminated unless it is asked for again. */
export function releaseSpeechModel(): void {
  wanted = false;
  model?.terminate();
  model = null;
}
