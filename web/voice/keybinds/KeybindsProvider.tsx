// The keybind store of the main window: the fixed actions' binds, the whisper presets (a global list and one
// list per character profile) and the custom shortcuts, each kept in local storage and written at every change.
import {
  createContext,
  createMemo,
  createSignal,
  untrack,
  useContext,
  type Accessor,
  type ParentProps,
} from 'solid-js';
import { activeProfileId } from '../../foundation/identity';
import type { Keybind } from './keybind';
import type { CustomShortcut, WhisperShortcut } from './shortcuts';
import {
  defaultBinds,
  readNamedBinds,
  readShortcuts,
  readStoredJson,
  readWhispers,
  readWhispersByProfile,
  storageKeys,
  writeStoredJson,
  type NamedBinds,
  type WhispersByProfile,
} from './storedKeybinds';

/** The profile id that names the global whisper list. */
export const globalWhisperScope = 'global';

export type WhisperFields = Omit<WhisperShortcut, 'id'>;
export type ShortcutFields = Omit<CustomShortcut, 'id'>;

/**
 * The store's lists are read as properties (`keybinds.binds.pushToTalk`); they are reactive where they are
 * read, so a component keeps the store itself rather than a list taken out of it once.
 */
export interface KeybindsStore {
  readonly binds: NamedBinds;
  /** The global presets followed by those of the active character profile. */
  readonly whispers: WhisperShortcut[];
  readonly customShortcuts: CustomShortcut[];
  whispersIn(profileId: string): WhisperShortcut[];
  setBind(action: string, bind: Keybind): void;
  resetBinds(): void;
  /** Inserts the preset at the front of the list and returns its new id. */
  addWhisper(entry: WhisperFields, profileId: string): string;
  updateWhisper(id: string, patch: Partial<WhisperFields>, profileId: string): void;
  removeWhisper(id: string, profileId: string): void;
  /** Mode "replace" replaces the list; any other mode appends. Every imported preset gets a new id. */
  importWhispers(list: readonly unknown[], mode: string, profileId: string): void;
  dropProfileWhispers(profileId: string): void;
  /** Takes deleted channels out of every preset and shortcut; the presets themselves stay. */
  forgetChannels(channelIds: readonly string[]): void;
  addShortcut(entry: ShortcutFields): void;
  updateShortcut(id: string, patch: Partial<ShortcutFields>): void;
  removeShortcut(id: string): void;
  /** Forgets the duty presets that no longer exist. */
  pruneShortcutPresets(presetIds: readonly string[]): void;
  /** True while the key capture control records a bind; the hot keys do nothing meanwhile. */
  capturing: Accessor<boolean>;
  setCapturing(on: boolean): void;
}

const newId = () => crypto.randomUUID();

// A change is stored before it shows: when the storage is full the operation fails and nothing changed.
function stored<T>(key: string, read: (stored: unknown) => T) {
  const [value, setValue] = createSignal<T>(read(readStoredJson(key)));
  const save = (next: T) => {
    writeStoredJson(key, next);
    setValue(() => next);
  };
  return [value, save] as const;
}

// Keeps the list itself when no entry changed, so that callers can tell whether to write.
function mapChanged<T>(list: T[], change: (entry: T) => T): T[] {
  let changed = false;
  const next = list.map((entry) => {
    const after = change(entry);
    changed ||= after !== entry;
    return after;
  });
  return changed ? next : list;
}

function createKeybindsStore(): KeybindsStore {
  const [binds, saveBinds] = stored(storageKeys.binds, readNamedBinds);
  const [globalWhispers, saveGlobal] = stored(storageKeys.whispers, readWhispers);
  const [byProfile, saveByProfile] = stored<WhispersByProfile>(
    storageKeys.whispersByProfile,
    readWhispersByProfile,
  );
  const [shortcuts, saveShortcuts] = stored(storageKeys.shortcuts, readShortcuts);
  const [capturing, setCapturing] = createSignal(false);

  const whispers = createMemo(() => {
    const profile = activeProfileId();
    return profile ? [...globalWhispers(), ...(byProfile()[profile] ?? [])] : globalWhispers();
  });

  const whispersIn = (profileId: string) =>
    profileId === globalWhisperScope ? globalWhispers() : (byProfile()[profileId] ?? []);

  // Operations may run inside an effect; what they read must not make that effect depend on the store.
  const changeWhispers = (profileId: string, change: (list: WhisperShortcut[]) => WhisperShortcut[]) => {
    const next = change(untrack(() => whispersIn(profileId)));
    if (profileId === globalWhisperScope) saveGlobal(next);
    else saveByProfile({ ...untrack(byProfile), [profileId]: next });
  };
  // A change that gives back the same list writes nothing.
  const changeShortcuts = (change: (list: CustomShortcut[]) => CustomShortcut[]) => {
    const list = untrack(shortcuts);
    const next = change(list);
    if (next !== list) saveShortcuts(next);
  };

  function forgetChannels(channelIds: readonly string[]) {
    const gone = new Set(channelIds);
    const strip = (list: WhisperShortcut[]) =>
      mapChanged(list, (whisper) =>
        whisper.channelIds.some((id) => gone.has(id))
          ? { ...whisper, channelIds: whisper.channelIds.filter((id) => !gone.has(id)) }
          : whisper,
      );

    const global = untrack(globalWhispers);
    const nextGlobal = strip(global);
    if (nextGlobal !== global) saveGlobal(nextGlobal);

    const profiles = untrack(byProfile);
    const nextProfiles = Object.fromEntries(Object.entries(profiles).map(([id, list]) => [id, strip(list)]));
    if (Object.keys(profiles).some((id) => nextProfiles[id] !== profiles[id])) saveByProfile(nextProfiles);

    changeShortcuts((list) =>
      mapChanged(list, (shortcut) =>
        shortcut.action === 'joinChannel' && shortcut.channelId !== undefined && gone.has(shortcut.channelId)
          ? { ...shortcut, channelId: undefined }
          : shortcut,
      ),
    );
  }

  function pruneShortcutPresets(presetIds: readonly string[]) {
    const kept = new Set(presetIds);
    changeShortcuts((list) =>
      mapChanged(list, (shortcut) =>
        shortcut.action === 'dutyPreset' && shortcut.presetId !== undefined && !kept.has(shortcut.presetId)
          ? { ...shortcut, presetId: undefined }
          : shortcut,
      ),
    );
  }

  return {
    get binds() {
      return binds();
    },
    get whispers() {
      return whispers();
    },
    get customShortcuts() {
      return shortcuts();
    },
    whispersIn,
    setBind: (action, bind) => saveBinds({ ...untrack(binds), [action]: bind }),
    resetBinds: () => saveBinds(defaultBinds()),
    addWhisper(entry, profileId) {
      const id = newId();
      changeWhispers(profileId, (list) => [{ ...entry, id }, ...list]);
      return id;
    },
    updateWhisper: (id, patch, profileId) =>
      changeWhispers(profileId, (list) =>
        list.map((whisper) => (whisper.id === id ? { ...whisper, ...patch } : whisper)),
      ),
    removeWhisper: (id, profileId) =>
      changeWhispers(profileId, (list) => list.filter((whisper) => whisper.id !== id)),
    importWhispers(list, mode, profileId) {
      const imported = readWhispers(list).map((whisper) => ({ ...whisper, id: newId() }));
      changeWhispers(profileId, (current) => (mode === 'replace' ? imported : [...current, ...imported]));
    },
    dropProfileWhispers(profileId) {
      const profiles = untrack(byProfile);
      if (!Object.hasOwn(profiles, profileId)) return;
      const { [profileId]: _dropped, ...rest } = profiles;
      saveByProfile(rest);
    },
    forgetChannels,
    addShortcut: (entry) => changeShortcuts((list) => [...list, { ...entry, id: newId() }]),
    updateShortcut: (id, patch) =>
      changeShortcuts((list) =>
        list.map((shortcut) => (shortcut.id === id ? { ...shortcut, ...patch } : shortcut)),
      ),
    removeShortcut: (id) => changeShortcuts((list) => list.filter((shortcut) => shortcut.id !== id)),
    pruneShortcutPresets,
    capturing,
    setCapturing: (on) => setCapturing(on),
  };
}

const KeybindsContext = createContext<KeybindsStore>();

export function KeybindsProvider(props: ParentProps) {
  const store = createKeybindsStore();
  return <KeybindsContext.Provider value={store}>{props.children}</KeybindsContext.Provider>;
}

export function useKeybinds(): KeybindsStore {
  const store = useContext(KeybindsContext);
  if (!store) throw new Error('useKeybinds must be used within a KeybindsProvider');
  return store;
}
