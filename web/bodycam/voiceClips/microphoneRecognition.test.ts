import { beforeEach, describe, expect, it, vi } from 'vitest';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { listenOnMicrophone } from './microphoneRecognition';
import { useScriptedListening } from './fixtures/speechTestHooks';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

const { microphone } = useScriptedListening();

// Starts listening once the scripted model has loaded.
async function listening(requests: Parameters<typeof listenOnMicrophone>[0]) {
  const started = listenOnMicrophone(requests);
  await vi.dynamicImportSettled();
  scriptedSpeech.latest().load(true);
  return started;
}

beforeEach(() => localStorage.clear());

describe('listening on the microphone', () => {
  it.each([
    [null, undefined],
    ['default', undefined],
    ['communications', undefined],
    ['usb-mic', { exact: 'usb-mic' }],
  ])('with the stored input device %j opens one filtered channel of %j', async (stored, deviceId) => {
    if (stored !== null) localStorage.setItem('tolvo-audio-input-device', stored);
    const stop = await listening([{ onFinal: () => {} }]);
    const audio = {
      channelCount: 1,
      echoCancellation: true,
      noiseSuppression: true,
      autoGainControl: true,
      ...(deviceId ? { deviceId } : {}),
    };
    expect(microphone().getUserMedia).toHaveBeenCalledWith({ audio, video: false });
    stop();
  });

  it('feeds one recogniser per request from a silent 4096-frame processor and passes on their results', async () => {
    const finals: string[][] = [[], []];
    const partials: string[] = [];
    const stop = await listening([
      { grammar: ['clip that'], onFinal: (text) => finals[0].push(text) },
      { onFinal: (text) => finals[1].push(text), onPartial: (text) => partials.push(text) },
    ]);
    const context = microphone().latestContext();
    const [restricted, free] = scriptedSpeech.latest().recognizers;
    expect([restricted.grammar, free.grammar]).toEqual([['clip that', '[unk]'], undefined]);
    expect([restricted.sampleRate, free.sampleRate]).toEqual([44100, 44100]);
    const [source, processor, gain] = context.nodes;
    expect(processor.args).toEqual([4096, 1, 1]);
    expect(gain.gain.value).toBe(0);
    expect([...source.connections]).toEqual([processor]);
    expect([...processor.connections]).toEqual([gain]);
    expect([...gain.connections]).toEqual([context.destination]);

    context.feed();
    expect([restricted.fed, free.fed]).toEqual([1, 1]);
    restricted.says('clip that');
    restricted.says('');
    free.says('okay clip that');
    free.hears('okay');
    free.hears('');
    expect(finals).toEqual([['clip that'], ['okay clip that']]);
    expect(partials).toEqual(['okay', '']);
    stop();
  });

  it('logs a recogniser that throws while fed, once, and goes on feeding the others', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const stop = await listening([{ onFinal: () => {} }, { onFinal: () => {} }]);
    const [broken, working] = scriptedSpeech.latest().recognizers;
    broken.failFeeding = true;
    microphone().latestContext().feed();
    microphone().latestContext().feed();
    expect(working.fed).toBe(2);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe('voice clip: acceptWaveform failed');
    stop();
  });

  it('stops by releasing the microphone, the graph and the recognisers', async () => {
    const stop = await listening([{ onFinal: () => {} }]);
    const context = microphone().latestContext();
    expect(microphone().openTracks()).toBe(1);
    stop();
    stop();
    expect(microphone().openTracks()).toBe(0);
    expect(context.closed).toBe(true);
    expect(context.nodes.every((node) => node.connections.size === 0)).toBe(true);
    expect(context.nodes[1].onaudioprocess).toBeNull();
    expect(scriptedSpeech.latest().recognizers.every((recognizer) => recognizer.removed)).toBe(true);
  });

  it('opens no microphone when the model fails, and keeps none open when a recogniser cannot be made', async () => {
    const failing = listenOnMicrophone([{ onFinal: () => {} }]);
    await vi.dynamicImportSettled();
    scriptedSpeech.latest().fail('HTTP error! status: 404');
    await expect(failing).rejects.toThrow('HTTP error! status: 404');
    expect(microphone().opened()).toBe(0);

    const started = listenOnMicrophone([{ onFinal: () => {} }, { onFinal: () => {} }]);
    await vi.dynamicImportSettled();
    // The model goes away while the microphone opens: the second recogniser cannot be made.
    const model = scriptedSpeech.latest();
    const create = model.createRecognizer.bind(model);
    vi.spyOn(model, 'createRecognizer')
      .mockImplementationOnce(create)
      .mockImplementationOnce(() => {
        throw new Error('model terminated');
      });
    model.load(true);
    await expect(started).rejects.toThrow('model terminated');
    expect(microphone().openTracks()).toBe(0);
    expect(microphone().latestContext().closed).toBe(true);
    expect(model.recognizers.every((recognizer) => recognizer.removed)).toBe(true);
  });

  it('fails with the refusal when the microphone is refused, holding nothing', async () => {
    microphone().refuse(Object.assign(new Error('Permission denied'), { name: 'NotAllowedError' }));
    await expect(listening([{ onFinal: () => {} }])).rejects.toThrow('Permission denied');
    expect(microphone().contexts).toHaveLength(0);
  });
});
