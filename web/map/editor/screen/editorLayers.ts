// What the road editor draws: its layers and the speed classes a member hid,
// kept as one preference.
export const LAYERS = [
  'map',
  'roads',
  'arrows',
  'nodes',
  'names',
  'intersections',
  'roundabouts',
  'lights',
  'stops',
  'places',
] as const;
export type EditorLayer = (typeof LAYERS)[number];

export interface EditorLayers {
  layers: Record<EditorLayer, boolean>;
  /** Indexes into SPEED_CLASSES. */
  hiddenSpeeds: number[];
}

export const EDITOR_LAYERS_KEY = 'tolvo-gps-editor-layers';

/** A road's colour by its speed: each class holds the speeds up to its `max`. */
export const SPEED_CLASSES = [
  { max: 30, colour: '#a3e635', label: '≤ 30' },
  { max: 50, colour: '#38bdf8', label: '31–50' },
  { max: 80, colour: '#facc15', label: '51–80' },
  { max: 100, colour: '#fb923c', label: '81–100' },
  { max: Infinity, colour: '#f43f5e', label: '> 100' },
] as const;

export const speedClassOf = (speedKmh: number) => SPEED_CLASSES.findIndex((speed) => speedKmh <= speed.max);

export function defaultEditorLayers(): EditorLayers {
  const layers = Object.fromEntries(
    LAYERS.map((layer) => [layer, layer !== 'names']),
  ) as EditorLayers['layers'];
  return { layers, hiddenSpeeds: [] };
}

/** The stored choice over the defaults; anything unreadable counts as the default. */
export function readEditorLayers(text: string | null): EditorLayers {
  const result = defaultEditorLayers();
  try {
    const stored = JSON.parse(text ?? 'null') as Partial<EditorLayers> | null;
    for (const layer of LAYERS) {
      const value = stored?.layers?.[layer];
      if (typeof value === 'boolean') result.layers[layer] = value;
    }
    if (Array.isArray(stored?.hiddenSpeeds))
      result.hiddenSpeeds = stored.hiddenSpeeds.filter(
        (index) => Number.isInteger(index) && index >= 0 && index < SPEED_CLASSES.length,
      );
  } catch {
    // An unreadable preference is the default.
  }
  return result;
}
