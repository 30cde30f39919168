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
    [
      'a value that is no array gives the older single phrase, cut to 60 characters',
      { 'tolvo-voice-clip-phrases': '{"text":"x"}', 'tolvo-voice-clip-phrase': 'a'.repeat(70) },
      [{ text: 'a'.repeat(60), heard: [], trained: false }],
    ],
    [
      'texts over 60 characters are cut, and wrong types read as empty or untrained',
      {
        'tolvo-voice-clip-phrases': JSON.stringify([
          { text: 'b'.repeat(61), trained: 'true', heard: 'clip' },
          { text: 42, trained: 1, seconds: null },
          null,
        ]),
      },
      [
        { text: 'b'.repeat(60), heard: [], trained: false },
        { text: '', heard: [], trained: false },
        { text: '', heard: [], trained: false },
      ],
    ],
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

describe('voice-clip phrase operations', () => {
  const stored = () => JSON.parse(localStorage.getItem('tolvo-voice-clip-phrases')!);
  const trained = { text: 'Clip that', heard: ['clip cat'], trained: true, seconds: 20 };

  it.each([
    ['a case and punctuation edit keeps the training', 'clip, THAT!', { ...trained, text: 'clip, THAT!' }],
    [
      'a changed word clears it but keeps the seconds',
      'clip this',
      { text: 'clip this', heard: [], trained: false, seconds: 20 },
    ],
    [
      'a text over 60 characters is cut',
      'c'.repeat(65),
      { text: 'c'.repeat(60), heard: [], trained: false, seconds: 20 },
    ],
  ])('%s', async (_name, text, expected) => {
    const store = await loadPhrases({ 'tolvo-voice-clip-phrases': JSON.stringify([trained]) });
    store.setPhraseText(0, text);
    expect(store.phrases()).toEqual([expected]);
    expect(stored()).toEqual([expected]);
  });

  it.each([
    [10, 10],
    [9.6, 10],
    [4, undefined],
    [301, undefined],
    [Number.NaN, undefined],
    [undefined, undefined],
  ])('seconds %s are stored as %s', async (value, expected) => {
    const store = await loadPhrases({ 'tolvo-voice-clip-phrases': JSON.stringify([trained]) });
    store.setPhraseSeconds(0, value);
    expect(store.phrases()[0].seconds).toBe(expected);
    expect('seconds' in stored()[0]).toBe(expected !== undefined);
  });

  it('adds up to five phrases, and removing the last one leaves one empty phrase', async () => {
    const store = await loadPhrases({});
    for (let i = 0; i < 7; i++) store.addPhrase();
    expect(store.phrases()).toHaveLength(5);
    store.setPhraseText(1, 'uno');
    store.removePhrase(0);
    expect(store.phrases().map((phrase) => phrase.text)).toEqual(['uno', '', '', '']);
    for (let i = 0; i < 4; i++) store.removePhrase(0);
    expect(store.phrases()).toEqual([{ text: '', heard: [], trained: false }]);
    expect(stored()).toEqual([{ text: '', heard: [], trained: false }]);
  });

  it('training keeps the distinct heard texts other than its own and marks the phrase trained', async () => {
    const store = await loadPhrases({ 'tolvo-voice-clip-phrases': JSON.stringify([{ text: 'Clip that!' }]) });
    store.trainPhrase(0, ['clip that', 'clip cat', '', 'clip cat', 'flip that']);
    expect(store.phrases()).toEqual([
      { text: 'Clip that!', heard: ['clip cat', 'flip that'], trained: true },
    ]);
    expect(stored()).toEqual(store.phrases());
  });

  it('lists the trigger phrases once each and finds the seconds of a heard one', async () => {
    const store = await loadPhrases({
      'tolvo-voice-clip-phrases': JSON.stringify([
        { text: '' },
        { text: 'Guarda el clip', heard: ['guarda clip', 'clip ya'], seconds: 10 },
        { text: 'clip ya!', heard: ['guarda clip'] },
        { text: '  ', seconds: 60 },
      ]),
    });
    expect(store.triggerPhrases()).toEqual(['guarda el clip', 'guarda clip', 'clip ya']);
    expect(store.secondsForHeard('guarda el clip')).toBe(10);
    // The first phrase that owns a text decides, by its heard list as much as by its own text.
    expect(store.secondsForHeard('clip ya')).toBe(10);
    expect(store.secondsForHeard('nada')).toBeUndefined();
  });

  it('keeps the switch as "true" or "false", off unless exactly "true"', async () => {
    let store = await loadPhrases({ 'tolvo-voice-clip-enabled': '1' });
    expect(store.voiceClipsEnabled()).toBe(false);
    store.setVoiceClipsEnabled(true);
    expect(localStorage.getItem('tolvo-voice-clip-enabled')).toBe('true');
    store = await loadPhrases({ 'tolvo-voice-clip-enabled': 'true' });
    expect(store.voiceClipsEnabled()).toBe(true);
  });
});
