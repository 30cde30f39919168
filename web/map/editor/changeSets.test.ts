// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { roadFixture } from '../fixtures/roadFixture';
import type { RoadNetwork } from '../roadNetwork';
import {
  changeFocus,
  COLLECTIONS,
  diffNetworks,
  emptyChangeSet,
  isEmptyChangeSet,
  mergeChangeSet,
  normalRecord,
  readChangeSet,
  reviewMarks,
  sameRecord,
  type NetworkRecord,
  type RoadChangeSet,
} from './changeSets';
import { seededRandom, type Random } from '../fixtures/seededRandom';
import { randomNetwork, randomStep } from './randomEdits';
import * as ops from './roadEditOps';
import { twoRoads } from './testNetworks';

/** 0 ── 1 ── 2 with a place, edge 0 at an explicit 50 km/h. */
const base = (): RoadNetwork => ({
  ...twoRoads({ speed: 50 }),
  places: [{ id: 0, name: 'Depósito', x: 50, y: 20 }],
});

/** The base with an intersection box below the road. */
const withBox = () =>
  ops.createIntersection(base(), [
    [0, 100],
    [40, 100],
    [40, 140],
    [0, 140],
  ]).net;

const edge = (net: RoadNetwork, id: number) => net.edges.find((candidate) => candidate.id === id);
const node = (net: RoadNetwork, id: number) => net.nodes.find((candidate) => candidate.id === id);

/** The network as sorted normal forms, optional lists absent when empty: what a merge must reproduce. */
function normalised(net: RoadNetwork): Record<string, NetworkRecord[]> {
  const out: Record<string, NetworkRecord[]> = {};
  for (const collection of COLLECTIONS) {
    const list = ((net[collection] ?? []) as unknown as NetworkRecord[])
      .map((record) => normalRecord(record))
      .sort((p, q) => p.id - q.id);
    out[collection] = list;
  }
  return out;
}

describe('record equality', () => {
  it.each<[string, object, object, boolean]>([
    ['dir 0 and no dir', { id: 1, a: 0, b: 1, dir: 0 }, { id: 1, a: 0, b: 1 }, true],
    ['light false and no light', { id: 1, x: 0, y: 0, light: false }, { id: 1, x: 0, y: 0 }, true],
    ['an empty name, null and no stop', { id: 1, name: '', guide: null, stop: 0 }, { id: 1 }, true],
    ['an empty blocked list', { id: 1, inputs: [2], blocked: [] }, { id: 1, inputs: [2] }, true],
    ['keys in another order', { id: 1, a: 0, b: 1 }, { b: 1, a: 0, id: 1 }, true],
    ['a curve in another order', { id: 1, curve: [1, 2, 3, 4] }, { id: 1, curve: [2, 1, 3, 4] }, false],
    ['another speed', { id: 1, speed: 50 }, { id: 1 }, false],
  ])('%s', (_, a, b, same) => {
    expect(sameRecord(a as NetworkRecord, b as NetworkRecord)).toBe(same);
  });

  it('counts two absent records as equal and one absent as different', () => {
    expect(sameRecord(null, undefined)).toBe(true);
    expect(sameRecord(null, { id: 0 })).toBe(false);
  });
});

describe('diffNetworks', () => {
  it('lists added, removed and modified records by id in each collection', () => {
    const start = base();
    let edited = ops.moveNode(start, 1, 100, 10);
    edited = ops.addNode(edited, 300, 0).net;
    edited = ops.deletePlace(edited, 0);
    const changes = diffNetworks(start, edited);
    expect(changes.nodes.map(({ id, before, after }) => [id, !!before, !!after])).toEqual([
      [1, true, true],
      [3, false, true],
    ]);
    expect(changes.edges).toEqual([]);
    expect(changes.places).toEqual([{ id: 0, before: start.places![0], after: null }]);
    expect(isEmptyChangeSet(changes)).toBe(false);
    expect(isEmptyChangeSet(diffNetworks(edited, structuredClone(edited)))).toBe(true);
  });
});

describe('mergeChangeSet', () => {
  it('leaves out, with one logged line, what changes from outside hold that is no road record', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const start = base();
    const changes = emptyChangeSet();
    changes.nodes.push({ id: 7, before: null, after: { id: 7, x: 1e12, y: 5 } });
    changes.edges.push({ id: 7, before: null, after: { id: 7, a: 0, b: 7 } });
    changes.places.push({ id: 5, before: null, after: { id: 5, name: null, x: 1, y: 1 } });
    const { network } = mergeChangeSet(start, changes);
    expect(normalised(network)).toEqual(normalised(start));
    expect(warn).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });

  it('keeps a speed change and the owner’s new name without a conflict', () => {
    const start = base();
    const changes = diffNetworks(start, ops.setEdgeFields(start, [0], { speed: 60 }));
    const current = ops.setEdgeFields(start, [0], { name: 'Calle Mayor' });
    const { network, conflicts } = mergeChangeSet(current, changes);
    expect(edge(network, 0)).toEqual({ id: 0, a: 0, b: 1, speed: 60, name: 'Calle Mayor' });
    expect(conflicts).toEqual([]);
  });

  it('reports a speed both changed and keeps the current one unless resolved for the proposal', () => {
    const start = base();
    const changes = diffNetworks(start, ops.setEdgeFields(start, [0], { speed: 60 }));
    const current = ops.setEdgeFields(start, [0], { speed: 70 });
    const kept = mergeChangeSet(current, changes);
    expect(kept.conflicts).toEqual([
      {
        key: 'edges:0',
        collection: 'edges',
        id: 0,
        kind: 'changedBoth',
        fields: ['speed'],
        resolvable: true,
      },
    ]);
    expect(edge(kept.network, 0)?.speed).toBe(70);
    expect(edge(mergeChangeSet(current, changes, { 'edges:0': 'current' }).network, 0)?.speed).toBe(70);
    expect(edge(mergeChangeSet(current, changes, { 'edges:0': 'proposal' }).network, 0)?.speed).toBe(60);
  });

  it('renumbers a helper’s new point whose id the owner took, and its new roads follow it', () => {
    const start = base();
    const helper = ops.addNode(start, 300, 0);
    const changes = diffNetworks(start, ops.addEdge(helper.net, 2, helper.id, { name: 'Ronda' }));
    const owner = ops.addNode(start, 0, 300);
    const current = ops.addEdge(owner.net, 0, owner.id);
    const { network, conflicts, idMap } = mergeChangeSet(current, changes);
    expect(idMap.nodes).toEqual({ 3: 4 });
    expect(idMap.edges).toEqual({ 2: 3 });
    expect(node(network, 3)).toEqual({ id: 3, x: 0, y: 300 });
    expect(node(network, 4)).toEqual({ id: 4, x: 300, y: 0 });
    expect(edge(network, 2)).toEqual({ id: 2, a: 0, b: 3 });
    expect(edge(network, 3)).toEqual({ id: 3, a: 2, b: 4, name: 'Ronda' });
    expect(conflicts).toEqual([]);
    expect(ops.checkNetwork(network, current)).toEqual([]);
  });

  it('keeps a removed road whose name changed since, unless resolved for the proposal', () => {
    const start = base();
    // Removing the road takes its end point with it, as the editor does.
    const changes = diffNetworks(start, ops.deleteEdges(start, [1]));
    const current = ops.setEdgeFields(start, [1], { name: 'Calle Nueva' });
    const kept = mergeChangeSet(current, changes);
    expect(kept.conflicts.map(({ key, kind }) => [key, kind])).toEqual([['edges:1', 'removedButChanged']]);
    expect(edge(kept.network, 1)?.name).toBe('Calle Nueva');
    expect(node(kept.network, 2)).toBeDefined();
    const taken = mergeChangeSet(current, changes, { 'edges:1': 'proposal' });
    expect(edge(taken.network, 1)).toBeUndefined();
    expect(node(taken.network, 2)).toBeUndefined();
  });

  it('brings back a point the owner deleted only when resolved for the proposal', () => {
    const start = base();
    const changes = diffNetworks(start, ops.moveNode(start, 2, 200, 40));
    const current = ops.deleteNode(start, 2);
    const kept = mergeChangeSet(current, changes);
    expect(kept.conflicts.map(({ key, kind, resolvable }) => [key, kind, resolvable])).toEqual([
      ['nodes:2', 'deletedInCurrent', true],
    ]);
    expect(node(kept.network, 2)).toBeUndefined();
    expect(node(mergeChangeSet(current, changes, { 'nodes:2': 'proposal' }).network, 2)).toEqual({
      id: 2,
      x: 200,
      y: 40,
    });
  });

  it('drops a new road to a point the owner deleted and trims intersections', () => {
    const start = withBox();
    const box = start.intersections![0];
    const port = ops.addPort(start, box.id, 'input');
    const changes = diffNetworks(start, ops.addEdge(port.net, 0, 2, { name: 'Atajo' }));
    const deleted = box.inputs[0];
    const current = ops.deleteNode(ops.deleteNode(start, 2), deleted);
    // Both changed the box's inputs; taking the proposal's brings back a point that is gone.
    const { network, conflicts } = mergeChangeSet(current, changes, { 'intersections:0': 'proposal' });
    expect(network.edges.some((candidate) => candidate.name === 'Atajo')).toBe(false);
    const atajo = changes.edges.find((change) => change.after?.name === 'Atajo')!.id;
    expect(conflicts.filter((conflict) => conflict.kind === 'missingRef')).toEqual([
      { key: `edges:${atajo}`, collection: 'edges', id: atajo, kind: 'missingRef', resolvable: false },
      { key: 'intersections:0', collection: 'intersections', id: 0, kind: 'missingRef', resolvable: false },
    ]);
    const merged = network.intersections![0];
    expect(merged.inputs).toEqual([...box.inputs.slice(1), port.nodeId]);
    expect(merged.blocked!.every((pair) => pair.from !== deleted)).toBe(true);
    expect(ops.checkNetwork(network, current)).toEqual([]);
  });

  it('writes intersections in normal form and optional lists only when they hold records', () => {
    const start = withBox();
    const box = start.intersections![0];
    const unblocked = box.blocked!.reduce(
      (net, pair) => ops.setTurnBlocked(net, box.id, pair.from, pair.to, false),
      start,
    );
    const { network } = mergeChangeSet(start, diffNetworks(start, unblocked));
    expect('blocked' in network.intersections![0]).toBe(false);
    const bare = mergeChangeSet({ v: 1, nodes: [], edges: [] }, emptyChangeSet()).network;
    expect(bare).toEqual({ v: 1, nodes: [], edges: [] });
  });
});

describe('review marks and focus', () => {
  it('marks records under their merged ids and draws removed ones from the base', () => {
    const start = base();
    const helper = ops.addNode(start, 0, -80);
    let edited = ops.addEdge(helper.net, 0, helper.id);
    edited = ops.moveNode(edited, 1, 100, 30);
    edited = ops.deleteEdges(edited, [1]);
    edited = ops.deletePlace(edited, 0);
    edited = ops.setEdgeFields(edited, [0], { speed: 60 });
    const changes = diffNetworks(start, edited);
    const owner = ops.addNode(ops.setEdgeFields(start, [0], { speed: 70 }), 0, 300);
    const current = ops.addEdge(ops.moveNode(owner.net, 1, 120, 0), 0, owner.id);
    const merge = mergeChangeSet(current, changes);
    const review = reviewMarks(current, changes, merge);
    // The two moves of point 1 change different coordinates, so they merge.
    expect(review.marks).toEqual({
      'nodes:1': 'modified',
      'nodes:2': 'removed',
      'nodes:4': 'added',
      'edges:0': 'conflict',
      'edges:1': 'removed',
      'edges:3': 'added',
      'places:0': 'removed',
    });
    expect(review.ghostEdges).toEqual([[100, 0, 200, 0]]);
    expect(review.ghostNodes).toEqual([[200, 0]]);
    expect(review.ghostPlaces).toEqual(start.places);
  });

  it('marks a renumbered record whose conflict names its old id', () => {
    const start = base();
    const helper = ops.addNode(start, 300, 0);
    const changes = diffNetworks(start, ops.addEdge(helper.net, 2, helper.id));
    const current = ops.deleteNode(ops.addEdge(start, 0, 2), 2);
    const merge = mergeChangeSet(current, changes);
    expect(merge.idMap.edges).toEqual({});
    expect(reviewMarks(current, changes, merge).marks).toEqual({ 'nodes:3': 'added', 'edges:2': 'conflict' });
  });

  it.each<[string, 'nodes' | 'edges' | 'places' | 'intersections', object | null, object | null]>([
    ['a point', 'nodes', { id: 9, x: 5, y: 6 }, { x: 5, y: 6 }],
    ['a place', 'places', { id: 0, name: 'Plaza', x: 7, y: 8 }, { x: 7, y: 8 }],
    ['a road between two points', 'edges', { id: 0, a: 0, b: 1 }, { x: 50, y: 0 }],
    ['a road with one end gone', 'edges', { id: 5, a: 2, b: 99 }, { x: 200, y: 0 }],
    ['a road with both ends gone', 'edges', { id: 5, a: 98, b: 99 }, null],
    [
      'an intersection',
      'intersections',
      {
        id: 0,
        quad: [
          [0, 0],
          [40, 0],
          [40, 20],
          [0, 20],
        ],
        inputs: [],
        outputs: [],
      },
      { x: 20, y: 10 },
    ],
    ['no record', 'nodes', null, null],
  ])('focuses %s', (_, collection, record, focus) => {
    expect(changeFocus(base(), collection, record as NetworkRecord | null)).toEqual(focus);
  });
});

describe('readChangeSet', () => {
  const valid = () => ({
    nodes: [{ id: 3, before: null, after: { id: 3, x: 1, y: 2 } }],
    edges: [],
    places: [],
    intersections: [{ id: 0, before: { id: 0 }, after: null }],
  });

  it.each<[string, (set: Record<string, unknown[]>) => unknown]>([
    ['no object', () => 'nodes'],
    ['a list missing', (set) => ({ ...set, places: undefined })],
    ['a list that is no array', (set) => ({ ...set, edges: {} })],
    ['an entry that is no object', (set) => ({ ...set, edges: [7] })],
    ['an entry without a numeric id', (set) => ({ ...set, edges: [{ id: '1', before: null, after: null }] })],
    ['an id that is not finite', (set) => ({ ...set, edges: [{ id: NaN, before: null, after: null }] })],
    ['a before that is a number', (set) => ({ ...set, edges: [{ id: 1, before: 4, after: null }] })],
    ['an after that is a list', (set) => ({ ...set, edges: [{ id: 1, before: null, after: [] }] })],
    ['an after left out', (set) => ({ ...set, edges: [{ id: 1, before: null }] })],
  ])('refuses %s as a whole', (_, spoil) => {
    expect(readChangeSet(spoil(valid()))).toBeNull();
  });

  it('takes a well-formed set', () => {
    expect(readChangeSet(valid())).toEqual(valid());
  });
});

/** Random editor operations on a network. */
function edited(net: RoadNetwork, random: Random, steps: number): RoadNetwork {
  let out = net;
  for (let i = 0; i < steps; i++) out = randomStep(out, random);
  return out;
}

/** Owner's edits on records the change set does not touch: points moved, roads renamed. */
function editOthers(start: RoadNetwork, changes: RoadChangeSet, random: Random): RoadNetwork {
  const touched = (collection: 'nodes' | 'edges', id: number) =>
    changes[collection].some((change) => change.id === id);
  let net = start;
  for (const candidate of start.nodes) {
    if (!touched('nodes', candidate.id) && random() < 0.3)
      net = ops.moveNode(net, candidate.id, candidate.x + 5, candidate.y - 5);
  }
  for (const road of start.edges) {
    if (!touched('edges', road.id) && random() < 0.3)
      net = ops.setEdgeFields(net, [road.id], { name: 'Dueño' });
  }
  return net;
}

describe('merge properties over random edits', () => {
  const starts: [string, (random: Random) => RoadNetwork][] = [
    ['random small networks', randomNetwork],
    ['the hand-drawn fixture', () => roadFixture],
  ];
  it.each(starts)('on %s', (_, start) => {
    const random = seededRandom(79);
    for (let run = 0; run < 40; run++) {
      const baseNet = start(random);
      const helper = edited(baseNet, random, 1 + Math.floor(random() * 8));
      const changes = diffNetworks(baseNet, helper);
      expect(readChangeSet(JSON.parse(JSON.stringify(changes)))).toEqual(changes);
      expect(isEmptyChangeSet(diffNetworks(helper, helper))).toBe(true);

      const replay = mergeChangeSet(baseNet, changes);
      expect(replay.conflicts).toEqual([]);
      expect(normalised(replay.network)).toEqual(normalised(helper));

      const untouched = mergeChangeSet(helper, emptyChangeSet());
      expect(untouched.conflicts).toEqual([]);
      expect(normalised(untouched.network)).toEqual(normalised(helper));

      const owner = editOthers(baseNet, changes, random);
      const both = mergeChangeSet(owner, changes);
      expect(both.conflicts).toEqual([]);
      // The helper's network with the owner's versions of the records only the owner changed.
      const expected = normalised(helper);
      for (const { id, after } of [
        ...diffNetworks(baseNet, owner).nodes,
        ...diffNetworks(baseNet, owner).edges,
      ]) {
        const list = 'a' in after! ? expected.edges : expected.nodes;
        list[list.findIndex((record) => record.id === id)] = normalRecord(after!);
      }
      expect(normalised(both.network)).toEqual(expected);

      // Two independent editors: conflicts or not, the result is a valid network.
      const other = edited(baseNet, random, 1 + Math.floor(random() * 8));
      for (const resolution of ['current', 'proposal'] as const) {
        const crossed = mergeChangeSet(other, changes);
        const resolutions = Object.fromEntries(
          crossed.conflicts.map((conflict) => [conflict.key, resolution]),
        );
        for (const merge of [crossed, mergeChangeSet(other, changes, resolutions)]) {
          expect(ops.checkNetwork(merge.network, other)).toEqual([]);
        }
      }
      for (const merge of [replay, untouched, both])
        expect(ops.checkNetwork(merge.network, baseNet)).toEqual([]);
    }
  });
});
