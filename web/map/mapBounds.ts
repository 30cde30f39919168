// Where positions from outside may lie: the game map's square with a margin, since roads and players may run a
// little past the edge of the map picture. Anything farther is a broken record, not a place on the map.

/** The side of the game map in map units. */
export const MAP_SIZE = 5355;
/** How far past the map's edge a position still counts as on the map, in map units. */
export const MAP_MARGIN_PX = 512;

/** Whether a value is a finite coordinate within the map's bounds. */
export function onMap(value: unknown): value is number {
  return (
    typeof value === 'number' &&
    Number.isFinite(value) &&
    value >= -MAP_MARGIN_PX &&
    value <= MAP_SIZE + MAP_MARGIN_PX
  );
}

/** Whether a value is an [x, y] pair within the map's bounds. */
export function isMapPoint(value: unknown): value is [number, number] {
  return Array.isArray(value) && value.length === 2 && onMap(value[0]) && onMap(value[1]);
}
