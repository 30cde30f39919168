// The one way the map feed's records reach the map, the HUD and dispatch: a record whose position lies off the
// map is refused; one without a position passes, since every reader copes with none. A list that is no list, or
// holds an entry that is no record at all, is corrupt and says nothing: the reader keeps what it had. A feed
// that keeps sending broken records is told once per kind, not with every frame.
import { onMap } from '../../map/mapBounds';
import { isFrame, type Frame } from './fields';
import type { FeedPosition } from './feedPositions';

export type FeedRecordKind = 'players' | 'calls' | 'civilians' | 'qrrs';

/** Whether a fix lies on the map: the map and the GPS take no position outside its bounds. */
export const fixOnMap = (x: number | undefined, y: number | undefined) => onMap(x) && onMap(y);

/** Whether a record's position, where it gives one, lies on the map. */
export const placedOnMap = (position: FeedPosition | null) => !position || fixOnMap(position.x, position.y);

export interface MapFeedDoor {
  /** The records of a list that may pass, none for an absent list, or null for a corrupt one. */
  admit(
    kind: FeedRecordKind,
    records: unknown,
    positionOf: (record: Frame) => FeedPosition | null,
  ): Frame[] | null;
}

export function createMapFeedDoor(): MapFeedDoor {
  const refusing = new Map<FeedRecordKind, number>();
  const tell = (kind: FeedRecordKind, refused: number, what: string) => {
    if (refused > 0 && !refusing.get(kind)) console.warn(`[map] feed: refused ${what}`);
    refusing.set(kind, refused);
  };
  return {
    admit(kind, records, positionOf) {
      if (records === undefined) return [];
      if (!Array.isArray(records) || !records.every(isFrame)) {
        tell(kind, 1, `a corrupt list of ${kind}`);
        return null;
      }
      const admitted = records.filter((record) => placedOnMap(positionOf(record)));
      tell(kind, records.length - admitted.length, `${records.length - admitted.length} ${kind} off the map`);
      return admitted;
    },
  };
}
