import { beforeEach, describe, expect, it, vi } from 'vitest';
import { playCue, speakOrCue } from './cues';
import { loadSoundPacks, setPackEventVolume, setPackSound, setPackVolume } from './soundPacks';

const played = vi.hoisted(() => ({ sfx: [] as unknown[], tones: [] as unknown[], alerts: [] as unknown[] }));
vi.mock('./sfx', async (original) => ({
  ...(await original<typeof import('./sfx')>()),
  playSfx: async (url: string, options: unknown) => void played.sfx.push([url, options]),
}));
vi.mock('./tones', () => ({
  playToneSeq: (steps: unknown, options: unknown) => played.tones.push([steps, options]),
  playAlertTone: (options: unknown) => played.alerts.push(options),
}));

beforeEach(() => {
  localStorage.clear();
  loadSoundPacks();
  played.sfx = [];
  played.tones = [];
  played.alerts = [];
});

describe('playCue', () => {
  it('plays the join tones until a pack gives the event a file', () => {
    playCue('channelJoin', 0.5);
    expect(played.tones).toEqual([
      [
        [
          { f: 660, t: 0, d: 0.08 },
          { f: 880, t: 0.08, d: 0.12 },
        ],
        { volume: 0.5, type: 'triangle', peak: undefined },
      ],
    ]);
    setPackSound('default', 'channelJoin', 'sounds/join.ogg');
    playCue('channelJoin', 0.5);
    expect(played.sfx).toEqual([['sounds/join.ogg', { volume: 0.5 }]]);
  });

  it('plays an event at 50 % of a pack and 40 % of the event at a fifth of the volume', () => {
    const id = setPackVolume('default', 50);
    setPackEventVolume(id, 'tap', 40);
    playCue('tap', 0.5);
    expect(played.sfx).toEqual([['/audios/whisper/whisper_notify.wav', { volume: 0.1 }]]);
  });

  it('plays the alert tone with the given shape for an event without sound or tones', () => {
    playCue('qrr', 0.8, { repeat: 2, peak: 0.4, type: 'triangle' });
    expect(played.alerts).toEqual([{ repeat: 2, peak: 0.4, type: 'triangle', volume: 0.8 }]);
  });
});

describe('speakOrCue', () => {
  it('plays the error cue when no voice can speak', async () => {
    vi.useFakeTimers();
    const speak = vi.fn();
    vi.stubGlobal(
      'speechSynthesis',
      Object.assign(new EventTarget(), { getVoices: () => [], speak, cancel() {} }),
    );
    const spoken = speakOrCue('noCalls', 'No calls', 'en-US', 0.5);
    await vi.advanceTimersByTimeAsync(400);
    await spoken;
    expect(speak).not.toHaveBeenCalled();
    expect(played.tones).toEqual([[expect.any(Array), { volume: 0.5, type: 'square', peak: 0.22 }]]);
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });
});
