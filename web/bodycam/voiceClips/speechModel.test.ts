// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { serviceOrigin } from '../../foundation/serviceOrigin';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { loadSpeechModel, releaseSpeechModel, SpeechModelError } from './speechModel';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

// The engine's chunk loads asynchronously: the model exists once the import has settled.
async function modelCreated(count = 1) {
  await vi.dynamicImportSettled();
  expect(scriptedSpeech.models).toHaveLength(count);
  return scriptedSpeech.latest();
}

beforeEach(() => {
  vi.useFakeTimers();
  scriptedSpeech.models.length = 0;
});
afterEach(() => {
  releaseSpeechModel();
  vi.useRealTimers();
});

describe('the speech model', () => {
  it('is loaded once from the service and shared by every request', async () => {
    const first = loadSpeechModel();
    const second = loadSpeechModel();
    const model = await modelCreated();
    expect(model.url).toBe(`${serviceOrigin()}/speech/vosk-model-small-es-0.42.tar.gz`);
    model.load(true);
    expect(await first).toBe(model);
    expect(await second).toBe(model);
    expect(await loadSpeechModel()).toBe(model);
    expect(scriptedSpeech.models).toHaveLength(1);
  });

  it.each([
    ['a false load result', (model) => model.load(false), 'speech model failed to load'],
    ['an error without text', (model) => model.fail(undefined), 'speech model error'],
    ['an error with an empty text', (model) => model.fail(''), 'speech model error'],
    ['an error with its text', (model) => model.fail('HTTP error! status: 404'), 'HTTP error! status: 404'],
    ['no answer for 180 s', () => vi.advanceTimersByTime(180_000), 'speech model timed out'],
  ] satisfies [string, (model: ReturnType<typeof scriptedSpeech.latest>) => void, string][])(
    '%s fails the load, terminates the model and lets the next request try again',
    async (_name, failure, message) => {
      const request = loadSpeechModel();
      const model = await modelCreated();
      failure(model);
      await expect(request).rejects.toThrow(message);
      // Told apart from a microphone that fails.
      await expect(request).rejects.toBeInstanceOf(SpeechModelError);
      expect(model.terminated).toBe(true);
      const again = loadSpeechModel();
      const next = await modelCreated(2);
      next.load(true);
      expect(await again).toBe(next);
      expect(next.terminated).toBe(false);
    },
  );

  it('waits the whole 180 s before giving up', async () => {
    const request = loadSpeechModel();
    const model = await modelCreated();
    vi.advanceTimersByTime(179_999);
    model.load(true);
    expect(await request).toBe(model);
  });

  it('is terminated by a release, and a later request loads a new one', async () => {
    const request = loadSpeechModel();
    const model = await modelCreated();
    model.load(true);
    await request;
    releaseSpeechModel();
    expect(model.terminated).toBe(true);
    const again = loadSpeechModel();
    const next = await modelCreated(2);
    next.load(true);
    expect(await again).toBe(next);
  });

  it('released during its load, ends terminated unless it is asked for again before the load ends', async () => {
    const dropped = loadSpeechModel();
    const model = await modelCreated();
    releaseSpeechModel();
    model.load(true);
    await expect(dropped).rejects.toThrow('speech model released');
    expect(model.terminated).toBe(true);

    const early = loadSpeechModel();
    const next = await modelCreated(2);
    releaseSpeechModel();
    const late = loadSpeechModel();
    next.load(true);
    expect(await early).toBe(next);
    expect(await late).toBe(next);
    expect(next.terminated).toBe(false);
    expect(scriptedSpeech.models).toHaveLength(2);
  });
});
