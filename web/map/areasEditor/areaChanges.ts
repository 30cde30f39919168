// What the owner's area editor sends: only the fields that changed, compared
// as the service keeps them, and the text a refused save or delete shows.
import type { MapArea, MapRegion } from '../mapAreas';

/** Every team (empty) and the community's teams, as the service stores them. */
export const TEAM_CHOICES: readonly string[] = ['', 'Police', 'Sheriff', 'Fire', 'DOT', 'Civilian', 'Jail'];
export const COLOUR_PRESETS = ['#d10202', '#ab2020', '#f59e0b', '#a6852d', '#243b15', '#183d59', '#545454'];
export const ZONE_DEFAULT_COLOUR = '#f59e0b';
export const REGION_COLOUR = '#a855f7';

/** A region, or a zone: the record with a `text` field. */
export type EditedArea = MapRegion | MapArea;

export const isZone = (area: EditedArea): area is MapArea => 'text' in area;

/** The editor's fields, all texts; a region uses only the name. */
export interface AreaDraft {
  name: string;
  label: string;
  text: string;
  exitText: string;
  color: string;
  team: string;
  audioEntrance: string;
  audioExit: string;
}

export type AreaChanges = Partial<Record<keyof AreaDraft, string | null>>;

// Stored fields may arrive as null or be missing altogether.
const stored = (value: unknown) => (typeof value === 'string' ? value : '');

export function draftOf(area: EditedArea): AreaDraft {
  const zone = isZone(area) ? area : null;
  return {
    name: stored(area.name),
    label: stored(zone?.label),
    text: stored(zone?.text),
    exitText: stored(zone?.exitText),
    color: stored(zone?.color) || ZONE_DEFAULT_COLOUR,
    team: stored(zone?.team),
    audioEntrance: stored(zone?.audioEntrance),
    audioExit: stored(zone?.audioExit),
  };
}

// Cleared by emptying them: a blank value is sent as null.
const CLEARABLE = ['exitText', 'label', 'team', 'audioEntrance', 'audioExit'] as const;

export function areaChanges(area: EditedArea, draft: AreaDraft): AreaChanges {
  const changes: AreaChanges = {};
  const differs = (field: keyof AreaDraft) =>
    draft[field].trim() !== stored((area as unknown as Record<string, unknown>)[field]).trim();
  if (differs('name')) changes.name = draft.name.trim();
  if (!isZone(area)) return changes;
  if (differs('text')) changes.text = draft.text.trim();
  if (draft.color.toLowerCase() !== stored(area.color).toLowerCase()) changes.color = draft.color;
  for (const field of CLEARABLE) if (differs(field)) changes[field] = draft[field].trim() || null;
  return changes;
}

export function canSaveArea(area: EditedArea, draft: AreaDraft): boolean {
  if (Object.keys(areaChanges(area, draft)).length === 0) return false;
  if (draft.name.trim() === '') return false;
  return !isZone(area) || draft.text.trim() !== '';
}

/** A text to show: a text key, or the service's own words. */
export type FailureText = { key: string } | { message: string };

// The client's failure message ends with the service's answer as JSON text.
function trailingError(message: string): string | null {
  for (let at = message.indexOf('{'); at >= 0; at = message.indexOf('{', at + 1)) {
    try {
      const answer: unknown = JSON.parse(message.slice(at));
      const error = (answer as { error?: unknown } | null)?.error;
      return typeof error === 'string' && error !== '' ? error : null;
    } catch {
      // Not the start of the trailing answer: try the next brace.
    }
  }
  return null;
}

export function failureText(error: unknown): FailureText {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const text = trailingError(message);
  return text === null ? { key: 'common.error' } : { message: text };
}

export function saveFailureText(error: unknown): FailureText {
  if ((error as { status?: unknown } | null)?.status === 409) return { key: 'settings.areas.nameTaken' };
  return failureText(error);
}
