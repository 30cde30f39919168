// The one way the map feed's records reach the map, the HUD and dispatch: a record that is no object, or whose
// position lies off the map, is refused; one without a position passes, since every reader copes with none. A
// feed that keeps sending broken records is told once per kind, not with every frame.
import { onMap } from '../../map/mapBounds';
import { isFrame, type Frame } from './fields';
import type { FeedPosition } from './feedPositions';

export type FeedRecordKind = 'players' | 'calls' | 'civilians' | 'qrrs';

/** Whether a fix lies on the map: the map and the GPS take no position outside its bounds. */
export const fixOnMap = (x: number | undefined, y: number | undefined) => onMap(x) && onMap(y);

/** Whether a record's position, where it gives one, lies on the map. */
export const placedOnMap = (position: FeedPosition | null) => !position || fixOnMap(position.x, position.y);

export interface MapFeedDoor {
  admit(kind: FeedRecordKind, records: unknown, positionOf: (record: Frame) => FeedPosition | null): Frame[];
}

export function createMapFeedDoor(): MapFeedDoor {
  const refusing = new Map<FeedRecordKind, number>();
  return {
    admit(kind, records, positionOf) {
      const received = Array.isArray(records) ? records : [];
      const admitted = received.filter(
        (record): record is Frame => isFrame(record) && placedOnMap(positionOf(record)),
      );
      const refused = received.length - admitted.length;
      if (refused > 0 && !refusing.get(kind)) console.warn(`[map] feed: refused ${refused} ${kind}`);
      refusing.set(kind, refused);
      return admitted;
    },
  };
}
