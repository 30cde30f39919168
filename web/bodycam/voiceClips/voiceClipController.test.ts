import { batch, createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setRecordingMode } from '../recordingSettingsStore';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { setPhraseText, setVoiceClipsEnabled, storePhrases } from './phraseStore';
import { useScriptedListening } from './fixtures/speechTestHooks';
import { createVoiceClipController } from './voiceClipController';
import { setVoiceClipTraining, voiceClipFailure, voiceClipStatus } from './voiceClipState';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

const { microphone } = useScriptedListening();
let dispose: () => void;
const [recording, setRecording] = createSignal(false);
const saveClip = vi.fn();

function mount() {
  createRoot((disposeRoot) => {
    dispose = disposeRoot;
    createVoiceClipController({ recording, saveClip });
  });
}

// Lets the model's chunk load and the listening start; with `load`, the model answers its load.
async function settle(load?: boolean) {
  await vi.dynamicImportSettled();
  if (load !== undefined) scriptedSpeech.latest().load(load);
  await vi.advanceTimersByTimeAsync(0);
}

const liveRecognizer = () => scriptedSpeech.latest().live()[0];

beforeEach(() => {
  saveClip.mockReset();
  storePhrases([
    { text: 'Clip that', heard: ['clip cat'], trained: true, seconds: 10 },
    { text: 'guarda el clip', heard: [], trained: false },
  ]);
  setVoiceClipsEnabled(true);
  setRecordingMode('clips');
  setRecording(true);
  setVoiceClipTraining(false);
});
afterEach(() => dispose());

describe('the speech trigger', () => {
  it('is off while voice clips are off and idle while it has nothing to listen to', async () => {
    setVoiceClipsEnabled(false);
    mount();
    expect(voiceClipStatus()).toBe('off');
    setRecording(false);
    setVoiceClipsEnabled(true);
    expect(voiceClipStatus()).toBe('idle');
    batch(() => {
      setRecording(true);
      setRecordingMode('manual');
    });
    expect(voiceClipStatus()).toBe('idle');
    batch(() => {
      setRecordingMode('clips');
      storePhrases([{ text: ' ¡! ', heard: [], trained: false }]);
    });
    expect(voiceClipStatus()).toBe('idle');
    await settle();
    expect(scriptedSpeech.models).toHaveLength(0);
    expect(microphone().opened()).toBe(0);
  });

  it("loads, then listens for every trigger phrase, and saves clips of each phrase's own length", async () => {
    mount();
    expect(voiceClipStatus()).toBe('loading');
    await settle(true);
    expect(voiceClipStatus()).toBe('listening');
    expect(liveRecognizer().grammar).toEqual(['clip that', 'clip cat', 'guarda el clip', '[unk]']);

    liveRecognizer().says('clip cat');
    liveRecognizer().says('clip that');
    vi.advanceTimersByTime(5_000);
    liveRecognizer().says('[unk] guarda el clip');
    expect(saveClip.mock.calls).toEqual([
      [{ byVoice: true, seconds: 10 }],
      [{ byVoice: true, seconds: undefined }],
    ]);
  });

  it('fails to "error" with a log when the model does not load, and tries again only on the next activation', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    mount();
    await settle(false);
    expect(voiceClipStatus()).toBe('error');
    expect(voiceClipFailure()).toBe('model');
    expect(logged).toHaveBeenCalledWith(
      "voice clip: couldn't start listening",
      new Error('speech model failed to load'),
    );
    expect(microphone().opened()).toBe(0);
    await vi.advanceTimersByTimeAsync(200_000);
    expect(scriptedSpeech.models).toHaveLength(1);

    setRecording(false);
    setRecording(true);
    await settle(true);
    expect(voiceClipStatus()).toBe('listening');
    expect(scriptedSpeech.models).toHaveLength(2);
  });

  it('tells a refused microphone apart from a model that does not load', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    microphone().refuse(Object.assign(new Error('Permission denied'), { name: 'NotAllowedError' }));
    mount();
    await settle(true);
    expect(voiceClipStatus()).toBe('error');
    expect(voiceClipFailure()).toBe('microphone');
  });

  it('pauses while a training dialog is open and listens again when it closes, on the same model', async () => {
    mount();
    await settle(true);
    setVoiceClipTraining(true);
    expect(voiceClipStatus()).toBe('idle');
    expect(microphone().openTracks()).toBe(0);
    setVoiceClipTraining(false);
    await settle();
    expect(voiceClipStatus()).toBe('listening');
    expect(microphone().openTracks()).toBe(1);
    expect(scriptedSpeech.models).toHaveLength(1);
  });

  it('starts again on a change of the phrases, but not on an edit that leaves them as they were', async () => {
    mount();
    await settle(true);
    const first = liveRecognizer();
    setPhraseText(0, 'clip, THAT!');
    await settle();
    expect(liveRecognizer()).toBe(first);
    setPhraseText(1, 'guarda esto');
    expect(voiceClipStatus()).toBe('loading');
    await settle();
    expect(first.removed).toBe(true);
    expect(liveRecognizer().grammar).toEqual(['clip that', 'clip cat', 'guarda esto', '[unk]']);
    expect(voiceClipStatus()).toBe('listening');
    expect(microphone().openTracks()).toBe(1);
  });

  it('releases the microphone and the model when voice clips are turned off, and the model when unmounted', async () => {
    mount();
    await settle(true);
    const model = scriptedSpeech.latest();
    setRecording(false);
    expect(microphone().openTracks()).toBe(0);
    expect(model.terminated).toBe(false);
    setVoiceClipsEnabled(false);
    expect(voiceClipStatus()).toBe('off');
    expect(model.terminated).toBe(true);

    setVoiceClipsEnabled(true);
    setRecording(true);
    await settle(true);
    dispose();
    expect(microphone().openTracks()).toBe(0);
    expect(scriptedSpeech.latest().terminated).toBe(true);
  });

  it('stops a listening that was still starting when the trigger went inactive', async () => {
    mount();
    setRecording(false);
    await settle(true);
    expect(voiceClipStatus()).toBe('idle');
    expect(microphone().openTracks()).toBe(0);
  });
});
