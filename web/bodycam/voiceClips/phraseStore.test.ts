import { describe, expect, it, vi } from 'vitest';

// The list is read when the module loads, so each case loads it afresh.
async function loadPhrases(stored: Record<string, string>) {
  localStorage.clear();
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  vi.resetModules();
  return import('./phraseStore');
}

describe('voice-clip phrases', () => {
  it.each([
    [
      'the first five entries, with seconds only from 5 to 300 after rounding',
      {
        'tolvo-voice-clip-phrases': JSON.stringify([
          { text: 'a', seconds: 4.6 },
          { text: 'b', seconds: 400 },
          { text: 'c', seconds: '60' },
          { text: 'd', seconds: 300.2, heard: ['d', 7], trained: true },
          'not an object',
          { text: 'f' },
          { text: 'g' },
        ]),
      },
      [
        { text: 'a', heard: [], trained: false, seconds: 5 },
        { text: 'b', heard: [], trained: false },
        { text: 'c', heard: [], trained: false },
        { text: 'd', heard: ['d'], trained: true, seconds: 300 },
        { text: '', heard: [], trained: false },
      ],
    ],
    [
      'broken JSON falls back to the older single phrase',
      { 'tolvo-voice-clip-phrases': '[{', 'tolvo-voice-clip-phrase': 'código diez' },
      [{ text: 'código diez', heard: [], trained: false }],
    ],
    ['nothing stored gives one empty phrase', {}, [{ text: '', heard: [], trained: false }]],
  ])('%s', async (_name, stored, expected) => {
    const store = await loadPhrases(stored);
    expect(store.phrases()).toEqual(expected);
  });

  it('a stored change sizes the next recording config', async () => {
    const store = await loadPhrases({});
    const settings = await import('../recordingSettingsStore');
    expect(settings.buildRecordingConfig().bufferSeconds).toBe(30);
    store.storePhrases([{ text: 'panic', heard: [], trained: false, seconds: 120 }]);
    expect(settings.buildRecordingConfig().bufferSeconds).toBe(120);
    expect(JSON.parse(localStorage.getItem('tolvo-voice-clip-phrases')!)).toEqual([
      { text: 'panic', heard: [], trained: false, seconds: 120 },
    ]);
  });
});
