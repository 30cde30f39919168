// What the keybind store keeps in local storage, and how a stored value is read back. Stored values may be
// old, edited by hand or written by another version; a value of the wrong shape loads as the defaults or
// an empty list, and a wrong entry is dropped without losing the rest.
import type { Keybind } from './keybind';
import type { CustomShortcut, WhisperShortcut } from './shortcuts';

export const storageKeys = {
  binds: 'tolvo-keybinds',
  whispers: 'tolvo-whispers',
  whispersByProfile: 'tolvo-whispers-by-profile',
  shortcuts: 'tolvo-shortcuts',
  moveFavorites: 'tolvo-move-favorites',
} as const;

export type NamedBinds = Record<string, Keybind>;

/** Profile id → that profile's whisper presets. */
export type WhispersByProfile = Record<string, WhisperShortcut[]>;

const unbound = (): Keybind => ({ code: '' });

export const defaultBinds = (): NamedBinds => ({
  pushToTalk: { code: 'KeyV' },
  toggleMute: { code: 'KeyM', ctrl: true, shift: true },
  toggleDeafen: { code: 'KeyD', ctrl: true, shift: true },
  disconnect: unbound(),
  toggleInputMode: unbound(),
  toggleQrr: { code: 'KeyP', keys: ['KeyY'] },
  whisperReply: unbound(),
  toggleLocalizador: unbound(),
  mapOverlayExpand: { code: 'Tab' },
  respondToCall: unbound(),
  acceptAltRoute: unbound(),
});

// Lists are objects too, but never where a map of entries belongs.
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The parsed value under the key; undefined when it is missing, not JSON or the storage cannot be read. */
export function readStoredJson(key: string): unknown {
  try {
    const text = localStorage.getItem(key);
    return text === null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Storage failures are left to the caller: a full storage is the calling operation's error. */
export function writeStoredJson(key: string, value: unknown): void {
  localStorage.setItem(key, JSON.stringify(value));
}

/** A bind needs a text code; keys and modifier flags of another type are left out. */
export function readKeybind(value: unknown): Keybind | null {
  if (!isObject(value) || typeof value.code !== 'string') return null;
  const bind: Keybind = { code: value.code };
  if (Array.isArray(value.keys)) bind.keys = value.keys.filter((key) => typeof key === 'string');
  for (const role of ['ctrl', 'shift', 'alt'] as const) {
    if (typeof value[role] === 'boolean') bind[role] = value[role];
  }
  return bind;
}

/** The stored binds laid over the defaults action by action; stored actions without a default stay. */
export function readNamedBinds(stored: unknown): NamedBinds {
  const binds = defaultBinds();
  if (!isObject(stored)) return binds;
  for (const [action, value] of Object.entries(stored)) {
    const bind = readKeybind(value);
    if (bind) binds[action] = bind;
  }
  return binds;
}

// The entry's other fields are kept as stored; the list and the bind that code relies on are made sound.
function readWhisper(value: unknown): WhisperShortcut | null {
  if (!isObject(value)) return null;
  return {
    ...value,
    channelIds: Array.isArray(value.channelIds) ? value.channelIds : [],
    bind: readKeybind(value.bind) ?? unbound(),
  } as WhisperShortcut;
}

export function readWhispers(stored: unknown): WhisperShortcut[] {
  if (!Array.isArray(stored)) return [];
  return stored.map(readWhisper).filter((whisper) => whisper !== null);
}

export function readWhispersByProfile(stored: unknown): WhispersByProfile {
  const byProfile: WhispersByProfile = {};
  if (!isObject(stored)) return byProfile;
  for (const [profileId, list] of Object.entries(stored)) {
    if (Array.isArray(list)) byProfile[profileId] = readWhispers(list);
  }
  return byProfile;
}

export function readShortcuts(stored: unknown): CustomShortcut[] {
  if (!Array.isArray(stored)) return [];
  return stored
    .filter(isObject)
    .map((value) => ({ ...value, bind: readKeybind(value.bind) ?? unbound() }) as CustomShortcut);
}
