// The member's voice-clip phrases, read from local storage once when the
// bundle loads and kept as one reactive list, so that everything sized by a
// phrase (the recorder's clip buffer) follows each change.
import { createSignal } from 'solid-js';
import { localTextStore } from '../../map/textStore';

export interface VoiceClipPhrase {
  text: string;
  heard: string[];
  trained: boolean;
  /** The phrase's own clip length in whole seconds, 5 to 300. */
  seconds?: number;
}

const PHRASES_KEY = 'tolvo-voice-clip-phrases';
// Older versions kept a single phrase as plain text.
const OLD_PHRASE_KEY = 'tolvo-voice-clip-phrase';
const MAX_PHRASES = 5;
const MAX_TEXT_LENGTH = 60;

// Cut by code points so that a character outside the basic plane is never split in half.
const cutText = (text: string) => Array.from(text).slice(0, MAX_TEXT_LENGTH).join('');

function ownSeconds(value: unknown): number | undefined {
  if (typeof value !== 'number' || !Number.isFinite(value)) return undefined;
  const rounded = Math.round(value);
  return rounded >= 5 && rounded <= 300 ? rounded : undefined;
}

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
  return [{ text: cutText(localTextStore.read(OLD_PHRASE_KEY) ?? ''), heard: [], trained: false }];
}

const [phraseList, setPhraseList] = createSignal<VoiceClipPhrase[]>(loadPhrases());

export const phrases = phraseList;

/** Keeps the new list and stores it whole; a refused write leaves the in-memory list in force. */
export function storePhrases(next: VoiceClipPhrase[]): void {
  setPhraseList(next);
  localTextStore.write(PHRASES_KEY, JSON.stringify(next));
}
