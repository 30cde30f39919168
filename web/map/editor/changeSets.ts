// Road network changes as change sets: the difference between the network a
// helper started from and what they drew, applied to the network as it is now
// with a three-way merge that keeps both sides' separate edits and reports
// the overlapping ones as conflicts. Pure functions.
import type { Intersection, RoadNetwork, RoadPlace } from '../roadNetwork';
import { admitRoadNetwork } from '../roadNetworkDoor';

export const COLLECTIONS = ['nodes', 'edges', 'places', 'intersections'] as const;
export type Collection = (typeof COLLECTIONS)[number];

/** A record of any collection as it stands in a network. */
export type NetworkRecord = { id: number } & Record<string, unknown>;

export interface RecordChange {
  id: number;
  /** The record in the base network; null when it was added. */
  before: NetworkRecord | null;
  /** The record in the edited network; null when it was removed. */
  after: NetworkRecord | null;
}

/** Per collection, the changed records sorted by id. */
export type RoadChangeSet = Record<Collection, RecordChange[]>;

export type ConflictKind = 'changedBoth' | 'removedButChanged' | 'deletedInCurrent' | 'missingRef';

export interface MergeConflict {
  /** The collection and the record's id in the change set, "edges:4". */
  key: string;
  collection: Collection;
  id: number;
  kind: ConflictKind;
  /** changedBoth only: the fields both sides changed, sorted. */
  fields?: string[];
  resolvable: boolean;
}

/** By conflict key; a missing key keeps the current network's side. */
export type MergeResolutions = Record<string, 'proposal' | 'current'>;

export interface MergeResult {
  network: RoadNetwork;
  conflicts: MergeConflict[];
  /** Per collection, the added records whose id was taken: id in the change set → id in the result. */
  idMap: Record<Collection, Record<number, number>>;
}

export type ReviewMarkKind = 'added' | 'modified' | 'removed' | 'conflict';

export const REVIEW_MARK_COLOURS: Readonly<Record<ReviewMarkKind, string>> = {
  added: '#22c55e',
  modified: '#f59e0b',
  removed: '#ef4444',
  conflict: '#e11d48',
};

export interface ReviewMarks {
  /** By collection and id in the merged network. */
  marks: Record<string, ReviewMarkKind>;
  /** Removed edges from their base end points: [x1, y1, x2, y2]. */
  ghostEdges: [number, number, number, number][];
  ghostNodes: [number, number][];
  ghostPlaces: RoadPlace[];
}

const keyOf = (collection: Collection, id: number) => `${collection}:${id}`;

function recordsOf(net: RoadNetwork, collection: Collection): NetworkRecord[] {
  return (net[collection] ?? []) as unknown as NetworkRecord[];
}

/** The record without the fields that mean nothing: null, false, "", a zero dir or stop, an empty blocked list. */
export function normalRecord(record: NetworkRecord): NetworkRecord;
export function normalRecord(record: NetworkRecord | null | undefined): NetworkRecord | null;
export function normalRecord(record: NetworkRecord | null | undefined): NetworkRecord | null {
  if (!record) return null;
  const out: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(record)) {
    if (value === null || value === undefined || value === false || value === '') continue;
    if ((field === 'dir' || field === 'stop') && value === 0) continue;
    if (field === 'blocked' && Array.isArray(value) && value.length === 0) continue;
    out[field] = value;
  }
  return out as NetworkRecord;
}

/** JSON with every object's keys sorted, so equal values give equal texts. */
function canonical(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const entries = Object.keys(value)
      .sort()
      .map((key) => `${JSON.stringify(key)}:${canonical((value as Record<string, unknown>)[key])}`);
    return `{${entries.join(',')}}`;
  }
  return value === undefined ? 'undefined' : JSON.stringify(value);
}

export function sameRecord(
  a: NetworkRecord | null | undefined,
  b: NetworkRecord | null | undefined,
): boolean {
  if (!a || !b) return !a && !b;
  return canonical(normalRecord(a)) === canonical(normalRecord(b));
}

export function diffNetworks(base: RoadNetwork, edited: RoadNetwork): RoadChangeSet {
  const changes = {} as RoadChangeSet;
  for (const collection of COLLECTIONS) {
    const before = new Map(recordsOf(base, collection).map((record) => [record.id, record]));
    const after = new Map(recordsOf(edited, collection).map((record) => [record.id, record]));
    const ids = [...new Set([...before.keys(), ...after.keys()])].sort((p, q) => p - q);
    changes[collection] = ids
      .filter((id) => !sameRecord(before.get(id), after.get(id)))
      .map((id) => ({
        id,
        before: structuredClone(before.get(id) ?? null),
        after: structuredClone(after.get(id) ?? null),
      }));
  }
  return changes;
}

export function isEmptyChangeSet(changes: RoadChangeSet): boolean {
  return COLLECTIONS.every((collection) => changes[collection].length === 0);
}

export function emptyChangeSet(): RoadChangeSet {
  return { nodes: [], edges: [], places: [], intersections: [] };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * The change set in a value read from a draft or a proposal, or null when any
 * list or entry is not of the format: a set that is partly wrong is refused
 * whole, so no merge ever runs on it.
 */
export function readChangeSet(value: unknown): RoadChangeSet | null {
  if (!isObject(value)) return null;
  const changes = emptyChangeSet();
  for (const collection of COLLECTIONS) {
    const list = value[collection];
    if (!Array.isArray(list)) return null;
    for (const entry of list) {
      if (!isObject(entry) || typeof entry.id !== 'number' || !Number.isFinite(entry.id)) return null;
      const { before, after } = entry;
      if ((before !== null && !isObject(before)) || (after !== null && !isObject(after))) return null;
      changes[collection].push({
        id: entry.id,
        before: before as NetworkRecord | null,
        after: after as NetworkRecord | null,
      });
    }
    changes[collection].sort((p, q) => p.id - q.id);
  }
  return changes;
}

/** The record with its point references renamed by the node renumbering. */
function withNodeIds(
  collection: Collection,
  record: NetworkRecord,
  nodes: Record<number, number>,
): NetworkRecord {
  const rename = (id: unknown) => (typeof id === 'number' && id in nodes ? nodes[id] : id);
  if (collection === 'edges') return { ...record, a: rename(record.a), b: rename(record.b) };
  if (collection !== 'intersections') return record;
  const out: NetworkRecord = { ...record };
  const renameAll = (list: unknown) => (Array.isArray(list) ? list.map(rename) : list);
  out.inputs = renameAll(record.inputs);
  out.outputs = renameAll(record.outputs);
  if (Array.isArray(record.blocked)) {
    out.blocked = record.blocked.map((pair) =>
      isObject(pair) ? { ...pair, from: rename(pair.from), to: rename(pair.to) } : pair,
    );
  }
  return out;
}

/** Per collection, the added records whose id the current network already uses, moved to fresh ids. */
function renumbering(current: RoadNetwork, changes: RoadChangeSet): MergeResult['idMap'] {
  const idMap = { nodes: {}, edges: {}, places: {}, intersections: {} } as MergeResult['idMap'];
  for (const collection of COLLECTIONS) {
    const taken = new Set(recordsOf(current, collection).map((record) => record.id));
    let next = Math.max(-1, ...taken, ...changes[collection].map((change) => change.id)) + 1;
    for (const change of changes[collection]) {
      if (change.before === null && change.after !== null && taken.has(change.id)) {
        idMap[collection][change.id] = next++;
      }
    }
  }
  return idMap;
}

/** Field by field: a change taken where current kept the base value or made the same one. */
function mergeFields(
  current: NetworkRecord,
  before: NetworkRecord,
  after: NetworkRecord,
  proposal: boolean,
): { record: NetworkRecord; conflicting: string[] } {
  const [c, b, a] = [normalRecord(current), normalRecord(before), normalRecord(after)];
  const merged: Record<string, unknown> = { ...c };
  const conflicting: string[] = [];
  const fields = new Set([...Object.keys(c), ...Object.keys(b), ...Object.keys(a)]);
  for (const field of fields) {
    if (canonical(a[field]) === canonical(b[field])) continue;
    const agreed = canonical(c[field]) === canonical(b[field]) || canonical(c[field]) === canonical(a[field]);
    if (!agreed) conflicting.push(field);
    if (agreed || proposal) {
      if (field in a) merged[field] = a[field];
      else delete merged[field];
    }
  }
  return { record: { ...(merged as NetworkRecord), id: current.id }, conflicting: conflicting.sort() };
}

/** Edges to missing points and loops dropped, intersections trimmed to the points that exist. */
function dropMissingRefs(
  records: Record<Collection, Map<number, NetworkRecord>>,
  originalKey: (collection: Collection, id: number) => string,
  conflicts: MergeConflict[],
): void {
  const nodes = records.nodes;
  const missingRef = (collection: Collection, id: number) => {
    const key = originalKey(collection, id);
    conflicts.push({ key, collection, id: Number(key.split(':')[1]), kind: 'missingRef', resolvable: false });
  };
  for (const [id, edge] of records.edges) {
    if (!nodes.has(edge.a as number) || !nodes.has(edge.b as number) || edge.a === edge.b) {
      records.edges.delete(id);
      missingRef('edges', id);
    }
  }
  for (const [id, record] of records.intersections) {
    const box = record as unknown as Intersection;
    const inputs = box.inputs.filter((node) => nodes.has(node));
    const outputs = box.outputs.filter((node) => nodes.has(node));
    const blocked = box.blocked?.filter((pair) => nodes.has(pair.from) && nodes.has(pair.to));
    const lost =
      inputs.length !== box.inputs.length ||
      outputs.length !== box.outputs.length ||
      (blocked?.length ?? 0) !== (box.blocked?.length ?? 0);
    if (!lost) continue;
    const trimmed: NetworkRecord = { ...record, inputs, outputs };
    if (blocked?.length) trimmed.blocked = blocked;
    else delete trimmed.blocked;
    records.intersections.set(id, trimmed);
    missingRef('intersections', id);
  }
}

export function mergeChangeSet(
  current: RoadNetwork,
  changes: RoadChangeSet,
  resolutions: MergeResolutions = {},
): MergeResult {
  const idMap = renumbering(current, changes);
  const conflicts: MergeConflict[] = [];
  const records = {} as Record<Collection, Map<number, NetworkRecord>>;
  const removedNodes = new Map<number, NetworkRecord>();
  for (const collection of COLLECTIONS) {
    const held = new Map(recordsOf(current, collection).map((record) => [record.id, record]));
    records[collection] = held;
    for (const change of changes[collection]) {
      const key = keyOf(collection, change.id);
      const proposal = resolutions[key] === 'proposal';
      const conflict = (kind: ConflictKind, fields?: string[]) =>
        conflicts.push({ key, collection, id: change.id, kind, ...(fields && { fields }), resolvable: true });
      const now = held.get(change.id);
      if (change.after === null) {
        if (!now || !change.before) continue;
        if (sameRecord(now, change.before)) {
          held.delete(change.id);
          if (collection === 'nodes') removedNodes.set(change.id, now);
        } else {
          conflict('removedButChanged');
          if (proposal) held.delete(change.id);
        }
        continue;
      }
      const after = withNodeIds(collection, change.after, idMap.nodes);
      if (change.before === null) {
        const id = idMap[collection][change.id] ?? change.id;
        held.set(id, { ...normalRecord(after), id });
      } else if (!now) {
        conflict('deletedInCurrent');
        if (proposal) held.set(change.id, { ...normalRecord(after), id: change.id });
      } else {
        const { record, conflicting } = mergeFields(now, change.before, after, proposal);
        if (conflicting.length) conflict('changedBoth', conflicting);
        held.set(change.id, record);
      }
    }
  }
  // A point removed with its roads stays while a road that the merge kept still ends at it.
  for (const edge of records.edges.values()) {
    for (const end of [edge.a as number, edge.b as number]) {
      const node = removedNodes.get(end);
      if (node) records.nodes.set(end, node);
    }
  }
  // A conflict names a record by its id in the change set, before renumbering.
  const renamedBack = Object.fromEntries(
    COLLECTIONS.map((collection) => [
      collection,
      new Map(Object.entries(idMap[collection]).map(([from, to]) => [to, Number(from)])),
    ]),
  ) as Record<Collection, Map<number, number>>;
  dropMissingRefs(
    records,
    (collection, id) => keyOf(collection, renamedBack[collection].get(id) ?? id),
    conflicts,
  );
  const sorted = (collection: Collection) => [...records[collection].values()].sort((p, q) => p.id - q.id);
  const network = { v: 1, nodes: sorted('nodes'), edges: sorted('edges') } as unknown as RoadNetwork;
  const places = sorted('places');
  if (places.length) network.places = places as unknown as RoadPlace[];
  const intersections = sorted('intersections').map((record) => normalRecord(record));
  if (intersections.length) network.intersections = intersections as unknown as Intersection[];
  // The changes came from outside (a helper's proposal, a draft file): what they hold that is no road record
  // stays out of the network, as at every other door.
  return { network: admitRoadNetwork(network, 'merged changes')!.network, conflicts, idMap };
}

export function reviewMarks(current: RoadNetwork, changes: RoadChangeSet, merge: MergeResult): ReviewMarks {
  const conflicted = new Set(merge.conflicts.map((conflict) => conflict.key));
  const marks: Record<string, ReviewMarkKind> = {};
  for (const collection of COLLECTIONS) {
    for (const change of changes[collection]) {
      const id = merge.idMap[collection][change.id] ?? change.id;
      marks[keyOf(collection, id)] = conflicted.has(keyOf(collection, change.id))
        ? 'conflict'
        : change.before === null
          ? 'added'
          : change.after === null
            ? 'removed'
            : 'modified';
    }
  }
  const baseNodes = new Map(
    changes.nodes.flatMap((change) => (change.before ? [[change.id, change.before] as const] : [])),
  );
  const currentNodes = new Map(current.nodes.map((node) => [node.id, node]));
  const positionOf = (id: unknown): [number, number] | null => {
    const node = baseNodes.get(id as number) ?? currentNodes.get(id as number);
    return node ? [node.x as number, node.y as number] : null;
  };
  const removed = (collection: Collection) =>
    changes[collection].flatMap((change) => (change.after === null && change.before ? [change.before] : []));
  const ghostEdges = removed('edges').flatMap((edge): [number, number, number, number][] => {
    const a = positionOf(edge.a);
    const b = positionOf(edge.b);
    return a && b ? [[a[0], a[1], b[0], b[1]]] : [];
  });
  return {
    marks,
    ghostEdges,
    ghostNodes: removed('nodes').map((node): [number, number] => [node.x as number, node.y as number]),
    ghostPlaces: removed('places') as unknown as RoadPlace[],
  };
}

/** Where the map shows a changed record: a point's position, an edge's middle, a box's centre. */
export function changeFocus(
  network: RoadNetwork,
  collection: Collection,
  record: NetworkRecord | null,
): { x: number; y: number } | null {
  if (!record) return null;
  if (collection === 'nodes' || collection === 'places')
    return { x: record.x as number, y: record.y as number };
  if (collection === 'intersections') {
    const quad = (record as unknown as Intersection).quad;
    if (!quad?.length) return null;
    return {
      x: quad.reduce((sum, p) => sum + p[0], 0) / quad.length,
      y: quad.reduce((sum, p) => sum + p[1], 0) / quad.length,
    };
  }
  const ends = [record.a, record.b]
    .map((id) => network.nodes.find((node) => node.id === id))
    .filter((node) => node !== undefined);
  if (ends.length === 0) return null;
  return {
    x: ends.reduce((sum, node) => sum + node.x, 0) / ends.length,
    y: ends.reduce((sum, node) => sum + node.y, 0) / ends.length,
  };
}
