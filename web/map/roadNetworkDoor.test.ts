// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { findRoute } from './findRoute';
import { guidedDrive } from './fixtures/guidedDrive';
import { roadFixture } from './fixtures/roadFixture';
import { brokenValue, pick } from './fixtures/brokenRecords';
import { seededRandom } from './fixtures/seededRandom';
import { MAP_SIZE } from './mapBounds';
import { buildRoadGraph } from './roadGraph';
import { admitRoadNetwork } from './roadNetworkDoor';

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => warn.mockRestore());

const nodes = [
  { id: 1, x: 10, y: 10 },
  { id: 2, x: 110, y: 10 },
];
const edge = { id: 1, a: 1, b: 2 };

describe('the road network door', () => {
  it('lets a well-formed network through whole, without a logged line', () => {
    const admitted = admitRoadNetwork(structuredClone(roadFixture), 'test');
    expect(admitted?.dropped).toBe(0);
    expect(admitted?.network).toEqual(roadFixture);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['null', null],
    ['a list', []],
    ['nodes as an object', { v: 1, nodes: {}, edges: [] }],
    ['no edges', { v: 1, nodes: [] }],
  ])('refuses %s as no network at all', (_, value) => {
    expect(admitRoadNetwork(value, 'test')).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a null node', { nodes: [...nodes, null], edges: [edge] }, { nodes: 1 }],
    [
      'a node without an integer id',
      { nodes: [...nodes, { id: '3', x: 1, y: 1 }], edges: [edge] },
      { nodes: 1 },
    ],
    ['a node far off the map', { nodes: [...nodes, { id: 3, x: 1e12, y: 5 }], edges: [edge] }, { nodes: 1 }],
    ['a node at NaN', { nodes: [...nodes, { id: 3, x: NaN, y: 5 }], edges: [edge] }, { nodes: 1 }],
    [
      'a node with an unknown guide',
      { nodes: [...nodes, { id: 3, x: 1, y: 1, guide: 'loud' }], edges: [edge] },
      { nodes: 1 },
    ],
    [
      'a second node with the same id',
      { nodes: [...nodes, { id: 2, x: 300, y: 10 }], edges: [edge] },
      { nodes: 1 },
    ],
    ['a null edge', { nodes, edges: [edge, null] }, { edges: 1 }],
    ['an edge to a missing node', { nodes, edges: [edge, { id: 2, a: 1, b: 9 }] }, { edges: 1 }],
    ['a loop', { nodes, edges: [edge, { id: 2, a: 1, b: 1 }] }, { edges: 1 }],
    ['an edge with direction 2', { nodes, edges: [edge, { id: 2, a: 1, b: 2, dir: 2 }] }, { edges: 1 }],
    ['an edge with a text speed', { nodes, edges: [edge, { id: 2, a: 1, b: 2, speed: '50' }] }, { edges: 1 }],
    ['an edge with stop 4', { nodes, edges: [edge, { id: 2, a: 1, b: 2, stop: 4 }] }, { edges: 1 }],
    [
      'a curve of three values',
      { nodes, edges: [edge, { id: 2, a: 1, b: 2, curve: [1, 2, 3] }] },
      { edges: 1 },
    ],
    [
      'a curve reaching far off the map',
      { nodes, edges: [edge, { id: 2, a: 1, b: 2, curve: [0, 0, 1e9, 0] }] },
      { edges: 1 },
    ],
    [
      'an edge whose node was dropped',
      { nodes: [...nodes, { id: 3, x: -1e6, y: 0 }], edges: [edge, { id: 2, a: 2, b: 3 }] },
      { nodes: 1, edges: 1 },
    ],
    ['places that are no list', { nodes, edges: [edge], places: 'home' }, { places: 1 }],
    ['a place without a name', { nodes, edges: [edge], places: [{ id: 1, x: 5, y: 5 }] }, { places: 1 }],
    [
      'a place off the map',
      { nodes, edges: [edge], places: [{ id: 1, name: 'Far', x: 5, y: MAP_SIZE * 3 }] },
      { places: 1 },
    ],
    [
      'a box with three corners',
      {
        nodes,
        edges: [edge],
        intersections: [
          {
            id: 1,
            quad: [
              [0, 0],
              [1, 0],
              [1, 1],
            ],
            inputs: [1],
            outputs: [2],
          },
        ],
      },
      { intersections: 1 },
    ],
    [
      'a box naming a missing port',
      {
        nodes,
        edges: [edge],
        intersections: [
          {
            id: 1,
            quad: [
              [0, 0],
              [1, 0],
              [1, 1],
              [0, 1],
            ],
            inputs: [7],
            outputs: [2],
          },
        ],
      },
      { intersections: 1 },
    ],
  ])('drops %s and keeps the rest, with one logged line', (_, value, lost) => {
    const admitted = admitRoadNetwork({ v: 1, ...value }, 'test')!;
    const total = Object.values(lost).reduce((sum, count) => sum + count, 0);
    expect(admitted.dropped).toBe(total);
    expect(admitted.network.nodes.map((node) => node.id)).toEqual([1, 2]);
    expect(admitted.network.edges.map((kept) => kept.id)).toEqual([1]);
    expect(warn).toHaveBeenCalledTimes(1);
    for (const [list, count] of Object.entries(lost))
      expect(warn.mock.calls[0][0]).toContain(`${count} ${list}`);
  });
});

// Random networks, some drawn well and most broken in the ways outside data breaks: wrong types, missing and
// repeated ids, dangling ends, positions off the map or not numbers, lists that are no lists.
function randomNetwork(seed: number): unknown {
  const random = seededRandom(seed);
  const breakage = seed % 4 === 0 ? 0 : random() * 0.4;
  const broken = () => random() < breakage;
  const coordinate = () => (broken() ? brokenValue(random) : random() * MAP_SIZE);
  const count = 2 + Math.floor(random() * 60);
  const nodeList = Array.from({ length: count }, (_, i) =>
    broken()
      ? brokenValue(random)
      : { id: broken() ? pick(random, [i - 1, 'id', 0.5]) : i, x: coordinate(), y: coordinate() },
  );
  const edgeList = Array.from({ length: count * 2 }, (_, i) =>
    broken()
      ? brokenValue(random)
      : {
          id: i,
          a: Math.floor(random() * (count + 3)),
          b: Math.floor(random() * (count + 3)),
          ...(random() < 0.3 && { dir: broken() ? brokenValue(random) : pick(random, [1, -1, 0]) }),
          ...(random() < 0.2 && { roundabout: true }),
          ...(random() < 0.2 && {
            curve: broken() ? brokenValue(random) : [1, 2, 3, 4].map(() => random() * 80 - 40),
          }),
          ...(random() < 0.3 && { speed: broken() ? brokenValue(random) : 20 + random() * 100 }),
        },
  );
  const places = broken()
    ? brokenValue(random)
    : Array.from({ length: 4 }, (_, i) => ({ id: i, name: `P${i}`, x: coordinate(), y: coordinate() }));
  return { v: 1, nodes: nodeList, edges: edgeList, places };
}

const NETWORKS = 200;

describe('the door under random and broken networks', () => {
  it.each(Array.from({ length: NETWORKS }, (_, seed) => seed))(
    'network %i passes the door into a graph, routes and a guided drive without throwing',
    (seed) => {
      const admitted = admitRoadNetwork(randomNetwork(seed), 'fuzz');
      expect(admitted).not.toBeNull();
      const network = admitted!.network;
      buildRoadGraph(network);
      const random = seededRandom(seed + 1000);
      const point = () => ({ x: random() * MAP_SIZE, y: random() * MAP_SIZE });
      for (let i = 0; i < 3; i++) findRoute(network, { ...point(), heading: random() * 360 }, point());
      // The guidance session the controller drives, on fixes wandering over the map: it never throws.
      const { fixAt, session } = guidedDrive({ ...point(), label: 'fuzz' }, network);
      let at = point();
      for (let i = 0; i < 6; i++) {
        at = { x: at.x + (random() - 0.5) * 200, y: at.y + (random() - 0.5) * 200 };
        fixAt(1000 * (i + 1), at);
        session.liveProgress(1000 * (i + 1) + 500);
      }
    },
    // A bound for a loaded machine, far beneath the freeze a far-off node used to cause.
    20_000,
  );
});
