// The member's reusable duty statuses, kept in local storage. A stored list may be old or edited by hand: an
// entry without a usable label is dropped, one without an id gets one, and empty details are left out. When
// storage cannot be read or written the list still works for this page, from memory.
import { createSignal } from 'solid-js';
import { timedId } from '../foundation/timedId';
import { localTextStore, type TextStore } from '../foundation/textStore';
import type { DutyPreset } from '../voice/keybinds/hotKeyPorts';
import { isFrame, list, text } from '../voice/realtime/fields';

export type { DutyPreset };

const PRESETS_KEY = 'tolvo-duty-presets';
const SEEDED_KEY = 'tolvo-duty-presets-seeded';
const DETAILS = ['plate', 'vehicle', 'notes'] as const;

const newPresetId = () => timedId('duty');
const isNonBlank = (value: string | undefined): value is string => value !== undefined && value.trim() !== '';

/** A preset from what was stored or given; null when its label is not a non-blank text. */
function readPreset(value: unknown): DutyPreset | null {
  if (!isFrame(value)) return null;
  const label = text(value.label);
  if (!isNonBlank(label)) return null;
  const id = text(value.id);
  const preset: DutyPreset = { id: id || newPresetId(), label };
  for (const field of DETAILS) {
    const detail = text(value[field]);
    if (detail) preset[field] = detail;
  }
  return preset;
}

function parseList(stored: string | null): { presets: DutyPreset[]; repaired: boolean } {
  let parsed: unknown;
  try {
    parsed = stored === null ? [] : JSON.parse(stored);
  } catch {
    parsed = [];
  }
  const entries = list(parsed) ?? [];
  const presets = entries.map(readPreset).filter((preset): preset is DutyPreset => preset !== null);
  // A repaired list is written back, so that an id given here, which a shortcut may come to name, stays.
  return { presets, repaired: JSON.stringify(presets) !== JSON.stringify(entries) };
}

export function createDutyPresets(storage: TextStore = localTextStore) {
  const loaded = parseList(storage.read(PRESETS_KEY));
  const [presets, setPresets] = createSignal<DutyPreset[]>(loaded.presets);
  // Remembered here too, so that a storage that refuses the flag still seeds only once in this page.
  let seeded = storage.read(SEEDED_KEY) === '1';

  function commit(next: DutyPreset[]) {
    setPresets(next);
    storage.write(PRESETS_KEY, JSON.stringify(next));
  }
  if (loaded.repaired) commit(loaded.presets);

  /** Stores the preset under a new id and answers it; a preset without a non-blank label is not stored. */
  function addPreset(preset: Omit<DutyPreset, 'id'>): DutyPreset | null {
    const stored = readPreset({ ...preset, id: newPresetId() });
    if (stored) commit([...presets(), stored]);
    return stored;
  }

  function deletePreset(id: string) {
    commit(presets().filter((preset) => preset.id !== id));
  }

  /** Swaps the preset with its neighbour above (-1) or below (+1); at the ends nothing moves. */
  function movePreset(id: string, step: -1 | 1) {
    const next = [...presets()];
    const from = next.findIndex((preset) => preset.id === id);
    const to = from + step;
    if (from < 0 || to < 0 || to >= next.length) return;
    [next[from], next[to]] = [next[to], next[from]];
    commit(next);
  }

  const findPreset = (id: string) => presets().find((preset) => preset.id === id);

  /** Offers the defaults once per installation: they are stored only while the list is empty. */
  function seedPresets(labels: readonly string[]) {
    if (seeded) return;
    seeded = true;
    storage.write(SEEDED_KEY, '1');
    if (presets().length > 0) return;
    const defaults = labels.filter(isNonBlank).map((label) => ({ id: newPresetId(), label }));
    if (defaults.length > 0) commit(defaults);
  }

  return { presets, addPreset, deletePreset, movePreset, findPreset, seedPresets };
}

export type DutyPresets = ReturnType<typeof createDutyPresets>;

/** The page's one preset list, shared by the duty panel, the hot keys and the chat's duty command. */
export const dutyPresets = createDutyPresets();
