// The member's voice-clip phrases and the switch for clips by voice, read from local storage once when the
// bundle loads and kept as reactive values, so that everything sized by a phrase (the recorder's clip
// buffer) or listening for one (the trigger) follows each change. Every change stores the whole list.
import { createSignal } from 'solid-js';
import { localTextStore } from '../../foundation/textStore';
import { exactFlag } from '../../preferences/readingRules';
import { normalizePhrase } from './phraseMatching';

export interface VoiceClipPhrase {
  text: string;
  heard: string[];
  trained: boolean;
  /** The phrase's own clip length in whole seconds, 5 to 300. */
  seconds?: number;
}

const ENABLED_KEY = 'tolvo-voice-clip-enabled';
const PHRASES_KEY = 'tolvo-voice-clip-phrases';
// Older versions kept a single phrase as plain text.
const OLD_PHRASE_KEY = 'tolvo-voice-clip-phrase';
export const MAX_PHRASES = 5;
export const MAX_TEXT_LENGTH = 60;

// Cut by code points so that a character outside the basic plane is never split in half.
const cutText = (text: string) => Array.from(text).slice(0, MAX_TEXT_LENGTH).join('');

/** A phrase's own clip length: a finite number from 5 to 300, rounded; anything else is none. */
export function ownSeconds(value: unknown): number | undefined {
  if (typeof value !== 'number' || !Number.isFinite(value)) return undefined;
  const rounded = Math.round(value);
  return rounded >= 5 && rounded <= 300 ? rounded : undefined;
}

const emptyPhrase = (): VoiceClipPhrase => ({ text: '', heard: [], trained: false });

function phraseFrom(entry: unknown): VoiceClipPhrase {
  const fields = typeof entry === 'object' && entry !== null ? (entry as Record<string, unknown>) : {};
  const phrase: VoiceClipPhrase = {
    text: typeof fields.text === 'string' ? cutText(fields.text) : '',
    heard: Array.isArray(fields.heard) ? fields.heard.filter((h): h is string => typeof h === 'string') : [],
    trained: fields.trained === true,
  };
  const seconds = ownSeconds(fields.seconds);
  if (seconds !== undefined) phrase.seconds = seconds;
  return phrase;
}

function loadPhrases(): VoiceClipPhrase[] {
  try {
    const parsed: unknown = JSON.parse(localTextStore.read(PHRASES_KEY) ?? 'null');
    if (Array.isArray(parsed)) return parsed.slice(0, MAX_PHRASES).map(phraseFrom);
  } catch {
    // Unreadable JSON falls back to the older single phrase below.
  }
  return [{ ...emptyPhrase(), text: cutText(localTextStore.read(OLD_PHRASE_KEY) ?? '') }];
}

const [phraseList, setPhraseList] = createSignal<VoiceClipPhrase[]>(loadPhrases());

export const phrases = phraseList;

/** Keeps the new list and stores it whole; a refused write leaves the in-memory list in force. */
export function storePhrases(next: VoiceClipPhrase[]): void {
  setPhraseList(next);
  localTextStore.write(PHRASES_KEY, JSON.stringify(next));
}

const enabledRule = exactFlag(false);
const [enabled, setEnabledSignal] = createSignal(enabledRule.read(localTextStore.read(ENABLED_KEY)));

export const voiceClipsEnabled = enabled;

export function setVoiceClipsEnabled(on: boolean): void {
  setEnabledSignal(on);
  localTextStore.write(ENABLED_KEY, enabledRule.write(on) ?? '');
}

function changePhrase(index: number, change: (phrase: VoiceClipPhrase) => VoiceClipPhrase): void {
  const list = phraseList();
  if (!list[index]) return;
  storePhrases(list.map((phrase, at) => (at === index ? change(phrase) : phrase)));
}

/** A new text keeps the phrase's training only when it reads the same once normalised (case, punctuation). */
export function setPhraseText(index: number, text: string): void {
  const cut = cutText(text);
  changePhrase(index, (phrase) =>
    normalizePhrase(cut) === normalizePhrase(phrase.text)
      ? { ...phrase, text: cut }
      : { ...phrase, text: cut, heard: [], trained: false },
  );
}

/** Stores a valid own length; anything else (none included) removes it, so the recording's length applies. */
export function setPhraseSeconds(index: number, value: number | undefined): void {
  const seconds = ownSeconds(value);
  changePhrase(index, ({ seconds: _old, ...phrase }) =>
    seconds === undefined ? phrase : { ...phrase, seconds },
  );
}

export function addPhrase(): void {
  const list = phraseList();
  if (list.length < MAX_PHRASES) storePhrases([...list, emptyPhrase()]);
}

/** Removing the only phrase leaves one empty phrase in its place. */
export function removePhrase(index: number): void {
  const list = phraseList();
  if (!list[index]) return;
  const rest = list.filter((_, at) => at !== index);
  storePhrases(rest.length > 0 ? rest : [emptyPhrase()]);
}

/** Marks the phrase trained on what the recogniser heard, leaving out what its own text already matches. */
export function trainPhrase(index: number, heard: readonly string[]): void {
  changePhrase(index, (phrase) => {
    const own = normalizePhrase(phrase.text);
    const kept = [...new Set(heard)].filter((entry) => entry !== '' && entry !== own);
    return { ...phrase, heard: kept, trained: true };
  });
}

/** Every text the trigger listens for: each phrase's normalised text, then what training heard for it. */
export function triggerPhrases(): string[] {
  const texts = phraseList().flatMap((phrase) => {
    const own = normalizePhrase(phrase.text);
    return own === '' ? [] : [own, ...phrase.heard];
  });
  return [...new Set(texts)];
}

/** The own clip length of the first phrase that `heard` belongs to; none means the recording's length. */
export function secondsForHeard(heard: string): number | undefined {
  return phraseList().find((phrase) => normalizePhrase(phrase.text) === heard || phrase.heard.includes(heard))
    ?.seconds;
}
