// The member's sound packs: each replaces the sounds of some events with files of the member's own and
// sets their volumes. The built-in pack "default" is never stored and never changed: editing it
// edits a copy instead.
import { createSignal } from 'solid-js';
import { timedId } from '../../foundation/timedId';
import { localTextStore } from '../../foundation/textStore';
import { isSoundEvent, type SoundEvent } from './soundEvents';

export interface SoundPack {
  id: string;
  name: string;
  sounds: Partial<Record<SoundEvent, string>>;
  volume?: number;
  volumes?: Partial<Record<SoundEvent, number>>;
}

export const DEFAULT_PACK = 'default';
const PACKS_KEY = 'tolvo-soundpacks';
const ACTIVE_KEY = 'tolvo-soundpack';
const OLD_CUSTOM_KEY = 'tolvo-soundpack-custom';
const NEW_PACK_NAME = 'My pack';

export class SoundpackQuotaError extends Error {
  constructor() {
    super('Not enough storage space for this sound. Try a shorter or smaller audio file.');
    this.name = 'SoundpackQuotaError';
  }
}

const builtInPack: SoundPack = { id: DEFAULT_PACK, name: 'Default', sounds: {} };

/** A volume percent as stored: whole and within 0..100; anything that is no number counts as 100. */
export const packPercent = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? Math.min(100, Math.max(0, Math.round(value))) : 100;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function readSounds(value: unknown): SoundPack['sounds'] {
  const sounds: SoundPack['sounds'] = {};
  if (!isRecord(value)) return sounds;
  for (const [event, url] of Object.entries(value)) {
    if (isSoundEvent(event) && typeof url === 'string' && url) sounds[event] = url;
  }
  return sounds;
}

function readVolumes(value: unknown): SoundPack['volumes'] {
  if (!isRecord(value)) return undefined;
  const volumes: NonNullable<SoundPack['volumes']> = {};
  for (const [event, volume] of Object.entries(value)) {
    if (isSoundEvent(event) && typeof volume === 'number' && Number.isFinite(volume)) {
      volumes[event] = packPercent(volume);
    }
  }
  return Object.keys(volumes).length ? volumes : undefined;
}

function readPack(entry: unknown): SoundPack | null {
  if (!isRecord(entry) || typeof entry.id !== 'string' || entry.id === DEFAULT_PACK) return null;
  const pack: SoundPack = {
    id: entry.id,
    name: typeof entry.name === 'string' ? entry.name : entry.id,
    sounds: readSounds(entry.sounds),
  };
  if (typeof entry.volume === 'number' && Number.isFinite(entry.volume))
    pack.volume = packPercent(entry.volume);
  const volumes = readVolumes(entry.volumes);
  if (volumes) pack.volumes = volumes;
  return pack;
}

function readJson(key: string): unknown {
  try {
    const text = localTextStore.read(key);
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

const [packs, setPacks] = createSignal<SoundPack[]>([]);
const [activePack, setActive] = createSignal(DEFAULT_PACK);
export { activePack, packs };

const known = (list: SoundPack[], id: string) => id === DEFAULT_PACK || list.some((pack) => pack.id === id);

// Every change goes through here: the list is stored first and shown only once storage took it.
function commit(next: SoundPack[]) {
  try {
    localStorage.setItem(PACKS_KEY, JSON.stringify(next));
  } catch {
    throw new SoundpackQuotaError();
  }
  setPacks(next);
}

function storeActive(id: string) {
  setActive(id);
  localTextStore.write(ACTIVE_KEY, id);
}

const newPackId = () => timedId('pack');

/** Reads the packs from storage, turning the older single custom map into a pack of its own. */
export function loadSoundPacks() {
  const stored = readJson(PACKS_KEY);
  let list = Array.isArray(stored)
    ? stored.map(readPack).filter((pack): pack is SoundPack => pack !== null)
    : [];
  setPacks(list);
  const oldSounds = readSounds(readJson(OLD_CUSTOM_KEY));
  if (Object.keys(oldSounds).length) {
    list = [...list, { id: newPackId(), name: 'Custom', sounds: oldSounds }];
    try {
      commit(list);
      localStorage.removeItem(OLD_CUSTOM_KEY);
    } catch {
      // The old map stays until storage has room for its pack.
    }
  }
  const active = localTextStore.read(ACTIVE_KEY) ?? DEFAULT_PACK;
  setActive(known(packs(), active) ? active : DEFAULT_PACK);
}

export const isDefaultPack = (id: string) => id === DEFAULT_PACK;
const packOf = (id: string) => (isDefaultPack(id) ? builtInPack : packs().find((pack) => pack.id === id));

export function setActivePack(id: string) {
  storeActive(known(packs(), id) ? id : DEFAULT_PACK);
}

function uniqueName(name: string, list: SoundPack[]) {
  const base = name.trim() || NEW_PACK_NAME;
  const taken = new Set(list.map((pack) => pack.name));
  let candidate = base;
  for (let n = 2; taken.has(candidate); n++) candidate = `${base} ${n}`;
  return candidate;
}

function copyOf(base: SoundPack, name: string, list: SoundPack[]): SoundPack {
  const pack: SoundPack = { id: newPackId(), name: uniqueName(name, list), sounds: { ...base.sounds } };
  if (base.volume !== undefined) pack.volume = base.volume;
  if (base.volumes) pack.volumes = { ...base.volumes };
  return pack;
}

export function createPack(name: string, basedOn = activePack()): string {
  const pack = copyOf(packOf(basedOn) ?? builtInPack, name, packs());
  commit([...packs(), pack]);
  storeActive(pack.id);
  return pack.id;
}

export function renamePack(id: string, name: string) {
  const trimmed = name.trim();
  if (isDefaultPack(id) || !trimmed) return;
  commit(packs().map((pack) => (pack.id === id ? { ...pack, name: trimmed } : pack)));
}

export function deletePack(id: string) {
  if (isDefaultPack(id)) return;
  commit(packs().filter((pack) => pack.id !== id));
  if (activePack() === id) storeActive(DEFAULT_PACK);
}

// Changes `packId` with `change`; a change of the built-in pack goes to a new "My pack" copied from it,
// stored together with the change so that a refused write leaves nothing behind.
function edit(packId: string, change: (pack: SoundPack) => SoundPack): string {
  if (isDefaultPack(packId)) {
    const pack = change(copyOf(builtInPack, NEW_PACK_NAME, packs()));
    commit([...packs(), pack]);
    storeActive(pack.id);
    return pack.id;
  }
  if (packs().some((pack) => pack.id === packId)) {
    commit(packs().map((pack) => (pack.id === packId ? change(pack) : pack)));
  }
  return packId;
}

export function setPackSound(packId: string, event: SoundEvent, url: string | null): string {
  if (isDefaultPack(packId) && !url) return packId;
  return edit(packId, (pack) => {
    const sounds = { ...pack.sounds };
    if (url) sounds[event] = url;
    else delete sounds[event];
    return { ...pack, sounds };
  });
}

export const setPackVolume = (packId: string, percent: unknown) =>
  edit(packId, (pack) => ({ ...pack, volume: packPercent(percent) }));

export const setPackEventVolume = (packId: string, event: SoundEvent, percent: unknown) =>
  edit(packId, (pack) => ({ ...pack, volumes: { ...pack.volumes, [event]: packPercent(percent) } }));

export const packSound = (packId: string, event: SoundEvent) => packOf(packId)?.sounds[event];
export const packVolume = (packId: string) => packOf(packId)?.volume ?? 100;
export const packEventVolume = (packId: string, event: SoundEvent) => packOf(packId)?.volumes?.[event] ?? 100;

// The names the settings screens use for the same operations.
export const soundPacks = packs;
export const selectedSoundPack = activePack;
export const selectSoundPack = setActivePack;
export const createSoundPack = createPack;
export const renameSoundPack = renamePack;
export const deleteSoundPack = deletePack;

loadSoundPacks();
