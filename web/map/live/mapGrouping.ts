// Players who crowd together on screen become one marker. Two players join when they are at most the grouping
// distance apart in screen pixels; a pair that shared a group last time stays joined up to a third further, so
// that markers do not flicker apart and together while players move at the edge of the distance.

export interface GroupablePlayer {
  id: string;
  x: number;
  y: number;
}

/** One marker: a single player ("p:" + id) or a group ("c:" + its first id), in map units. */
export interface PlayerMarker {
  key: string;
  x: number;
  y: number;
  ids: string[];
}

const HYSTERESIS = 64 / 48;
const FAN_ZOOM = 4;
const FAN_RADIUS_PX = 28;

function find(parent: number[], i: number): number {
  while (parent[i] !== i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

/**
 * The markers for `players` at zoom `z` with grouping distance `distance` (screen px). `previous` maps each id
 * to the ids of its group in the last computation. At zoom 4 and above a group is fanned out round its
 * centroid, one marker per member, the first at the top.
 */
export function groupPlayers(
  players: readonly GroupablePlayer[],
  z: number,
  distance: number,
  previous: ReadonlyMap<string, string>,
): { markers: PlayerMarker[]; groupOf: Map<string, string> } {
  const sorted = [...players].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const parent = sorted.map((_, i) => i);
  if (distance > 0) {
    const sticky = distance * HYSTERESIS;
    for (let i = 0; i < sorted.length; i++) {
      for (let j = i + 1; j < sorted.length; j++) {
        const dx = (sorted[i].x - sorted[j].x) * z;
        if (dx > sticky || dx < -sticky) continue;
        const dy = (sorted[i].y - sorted[j].y) * z;
        const far = Math.sqrt(dx * dx + dy * dy);
        if (far > sticky) continue;
        const wasTogether =
          previous.get(sorted[i].id) !== undefined &&
          previous.get(sorted[i].id) === previous.get(sorted[j].id);
        if (far <= distance || wasTogether) parent[find(parent, i)] = find(parent, j);
      }
    }
  }
  const groups = new Map<number, GroupablePlayer[]>();
  sorted.forEach((player, i) => {
    const root = find(parent, i);
    const members = groups.get(root);
    if (members) members.push(player);
    else groups.set(root, [player]);
  });
  const markers: PlayerMarker[] = [];
  const groupOf = new Map<string, string>();
  for (const members of groups.values()) {
    const x = members.reduce((sum, p) => sum + p.x, 0) / members.length;
    const y = members.reduce((sum, p) => sum + p.y, 0) / members.length;
    const groupKey = members[0].id;
    for (const member of members) groupOf.set(member.id, groupKey);
    if (members.length === 1) {
      markers.push({ key: 'p:' + groupKey, x: members[0].x, y: members[0].y, ids: [groupKey] });
    } else if (z >= FAN_ZOOM) {
      members.forEach((member, i) => {
        const angle = (2 * Math.PI * i) / members.length - Math.PI / 2;
        const r = FAN_RADIUS_PX / z;
        markers.push({
          key: 'p:' + member.id,
          x: x + Math.cos(angle) * r,
          y: y + Math.sin(angle) * r,
          ids: [member.id],
        });
      });
    } else {
      markers.push({ key: 'c:' + groupKey, x, y, ids: members.map((member) => member.id) });
    }
  }
  return { markers, groupOf };
}
