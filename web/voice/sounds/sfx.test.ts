import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { playSfx, soundUrl } from './sfx';

const elements: { src: string; volume: number; sink?: string }[] = [];

class FakeAudio {
  volume = 1;
  sink?: string;
  constructor(public src: string) {
    elements.push(this);
  }
  async setSinkId(id: string) {
    this.sink = id;
  }
  async play() {
    if (this.src.endsWith('broken.wav')) throw new Error('NotSupportedError');
  }
}

beforeEach(() => {
  localStorage.clear();
  elements.length = 0;
  vi.stubGlobal('Audio', FakeAudio);
});
afterEach(() => vi.unstubAllGlobals());

describe('sound urls', () => {
  it.each([
    ['https://cdn.example.org/a.wav', 'https://cdn.example.org/a.wav'],
    ['blob:app://localhost/1234', 'blob:app://localhost/1234'],
    ['data:audio/wav;base64,AAAA', 'data:audio/wav;base64,AAAA'],
    ['audios/a.wav', '/audios/a.wav'],
    ['//evil.example/a.wav', '/evil.example/a.wav'],
    ['javascript:alert(1)', '/javascript:alert(1)'],
  ])('%s plays as %s', (url, played) => expect(soundUrl(url)).toBe(played));
});

describe('playSfx', () => {
  it('plays at the output volume on the chosen device', async () => {
    localStorage.setItem('tolvo-audio-output-volume', '50');
    localStorage.setItem('tolvo-audio-output-device', 'speaker-2');
    await playSfx('a.wav', { volume: 0.5 });
    localStorage.setItem('tolvo-audio-output-volume', '250');
    localStorage.setItem('tolvo-audio-output-device', 'communications');
    await playSfx('b.wav', { volume: 3 });
    expect(elements.map(({ src, volume, sink }) => ({ src, volume, sink }))).toEqual([
      { src: '/a.wav', volume: 0.25, sink: 'speaker-2' },
      { src: '/b.wav', volume: 1, sink: undefined },
    ]);
  });

  it('warns and goes on when a file cannot play', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await playSfx('broken.wav');
    expect(warn).toHaveBeenCalledWith('playSfx failed', 'broken.wav');
    warn.mockRestore();
  });
});
