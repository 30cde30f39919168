// The whisper file "whispers.json" that moves a set of whispers between devices: the writer and the reader.
// The file is outside input, so the reader copies only the fields a whisper has, each of its own type; the ids
// are never written, the importing store gives new ones.
import { maxChordKeys, type Keybind, type WhisperFields } from '../../voice/keybinds';

export const whisperFileName = 'whispers.json';

const fileType = 'tolvo-whispers';
const fileVersion = 1;

// A chord holds at most three keys: the bind's code and up to two more.
const maxExtraKeys = maxChordKeys - 1;

// The bind's fields in one order, every modifier as a boolean, so the same bind always reads the same.
function bindEntry(bind: Keybind): Keybind {
  return {
    code: bind.code,
    ctrl: bind.ctrl === true,
    shift: bind.shift === true,
    alt: bind.alt === true,
    ...(bind.keys && bind.keys.length > 0 ? { keys: bind.keys } : {}),
  };
}

function fileEntry(whisper: WhisperFields) {
  return {
    name: whisper.name,
    bind: bindEntry(whisper.bind),
    channelIds: whisper.channelIds,
    ...(whisper.userId ? { userId: whisper.userId, userName: whisper.userName } : {}),
    ...(whisper.private === true ? { private: true } : {}),
  };
}

/** The file's text for a set of whispers, in the set's order. */
export function writeWhisperFile(whispers: readonly WhisperFields[]): string {
  return JSON.stringify({ type: fileType, version: fileVersion, whispers: whispers.map(fileEntry) }, null, 2);
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];

function fileBind(value: Record<string, unknown>): Keybind {
  const keys = texts(value.keys)
    .filter((key) => key !== '')
    .slice(0, maxExtraKeys);
  return bindEntry({
    code: value.code as string,
    ctrl: value.ctrl === true,
    shift: value.shift === true,
    alt: value.alt === true,
    keys,
  });
}

function fileWhisper(value: unknown): WhisperFields | null {
  if (!isObject(value) || typeof value.name !== 'string') return null;
  if (!isObject(value.bind) || typeof value.bind.code !== 'string') return null;
  const whisper: WhisperFields = {
    name: value.name,
    bind: fileBind(value.bind),
    channelIds: texts(value.channelIds),
  };
  if (typeof value.userId === 'string' && value.userId !== '') {
    whisper.channelIds = [];
    whisper.userId = value.userId;
    if (typeof value.userName === 'string') whisper.userName = value.userName;
  }
  if (value.private === true) whisper.private = true;
  return whisper;
}

/** The whispers a file holds, or null when it is no JSON, holds no list or keeps no whisper. */
export function readWhisperFile(text: string): WhisperFields[] | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  const list = Array.isArray(parsed) ? parsed : isObject(parsed) ? parsed.whispers : undefined;
  if (!Array.isArray(list)) return null;
  const whispers = list.map(fileWhisper).filter((whisper) => whisper !== null);
  return whispers.length > 0 ? whispers : null;
}
