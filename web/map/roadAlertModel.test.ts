// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roadFixture } from './fixtures/roadFixture';
import {
  affectedEdges,
  alertCosts,
  alertsAhead,
  alertSpan,
  callAlerts,
  edgeAlerts,
  type AlertCall,
} from './roadAlertModel';
import { readRoadAlert, readRoadAlerts, type RoadAlert } from './roadAlerts';
import { buildRoadGraph } from './roadGraph';

const graph = buildRoadGraph(roadFixture);

const alert = (fields: Partial<RoadAlert>): RoadAlert => ({
  id: 'a',
  kind: 'works',
  group: 'dt',
  shape: 'point',
  points: [[50, 100]],
  blocks: 'slow',
  visibility: 'public',
  by: 'Ana',
  since: 0,
  expiresAt: 1,
  ...fields,
});

// A square round junction 5 at (100, 100), where Avenida Central (edges 3 and 4) crosses edges 9 and 10.
const aroundJunction: [number, number][] = [
  [85, 85],
  [115, 85],
  [115, 115],
  [85, 115],
];
// A sliver across Calle Norte (edge 1, y = 0) between its 40-px samples at x = 40 and x = 80.
const grazingNorth: [number, number][] = [
  [50, -10],
  [70, -10],
  [60, 10],
];

describe('affectedEdges', () => {
  it.each([
    [
      'a zone over a junction: every road with a sample inside',
      { shape: 'zone', points: aroundJunction },
      [3, 4, 9, 10],
    ],
    ['a zone grazing a road between two samples: none', { shape: 'zone', points: grazingNorth }, []],
    ['a point: the nearest road within 40 px', { points: [[50, 130]] }, [3]],
    ['a point 45 px from every road: none', { points: [[50, 145]] }, []],
    [
      'a stretch: each point once',
      {
        shape: 'section',
        points: [
          [20, 100],
          [60, 100],
          [100, 130],
        ],
      },
      [3, 10],
    ],
    ['stored roads that exist win over geometry', { points: [[50, 100]], edges: [1, 999] }, [1]],
    ['stored roads that are all gone: geometry', { points: [[50, 100]], edges: [999] }, [3]],
  ] as [string, Partial<RoadAlert>, number[]][])('%s', (_name, fields, expected) => {
    expect(affectedEdges(graph, alert(fields)).sort((a, b) => a - b)).toEqual(expected);
  });

  it('counts a stored road while it exists in the network, then falls back to geometry', () => {
    const stored = alert({ points: [[50, 100]], edges: [1] });
    const withoutNorth = buildRoadGraph({
      ...roadFixture,
      edges: roadFixture.edges.filter((edge) => edge.id !== 1),
    });
    expect([affectedEdges(graph, stored), affectedEdges(withoutNorth, stored)]).toEqual([[1], [3]]);
  });
});

describe('edgeAlerts', () => {
  const closedPoint = alert({ id: 'closed', blocks: 'closed', points: [[50, 100]] });
  const slowStretch = alert({
    id: 'slow',
    shape: 'section',
    points: [
      [20, 100],
      [80, 100],
    ],
    edges: [3],
  });
  const otherSlow = alert({ id: 'slow-2', points: [[40, 100]] });

  it.each([
    ['closed listed last', [slowStretch, closedPoint], 'closed'],
    ['closed listed first', [closedPoint, slowStretch], 'closed'],
    ['a tie: the first listed', [otherSlow, slowStretch], 'slow-2'],
  ])('keeps the most severe alert on a road: %s', (_name, alerts, expected) => {
    expect(edgeAlerts(graph, alerts).get(3)?.id).toBe(expected);
  });

  it('leaves out records without a text id, a known kind or finite points', () => {
    const good = { ...closedPoint, id: 'good' };
    const records = [
      { ...good, id: 7 },
      { ...good, kind: 'meteor' },
      { ...good, points: [[50, Number.NaN]] },
      { ...good, points: [] },
      'not a record',
      good,
    ];
    expect([...edgeAlerts(graph, records).values()].map((entry) => entry.id)).toEqual(['good']);
  });
});

describe('alertSpan and alertCosts', () => {
  it.each([
    ['a point on the road', alert({ points: [[50, 103]] }), [50, 50]],
    [
      'a stretch: from its first to its last point on the road',
      alert({
        shape: 'section',
        points: [
          [20, 100],
          [80, 100],
          [100, 150],
        ],
      }),
      [20, 80],
    ],
    ['a zone: its samples inside', alert({ shape: 'zone', points: aroundJunction }), [100, 100]],
    ['points more than 12 px off: the whole road', alert({ points: [[50, 120]] }), [0, 100]],
    ['no shape: everything', alert({ shape: undefined }), [0, Infinity]],
  ] as [string, RoadAlert, [number, number]][])('spans on Avenida Central: %s', (_name, entry, expected) => {
    const [from, to] = alertSpan(graph, entry, 3);
    expect([from, to].map((value) => Math.round(value * 1000) / 1000)).toEqual(expected);
  });

  it('costs closed roads 1800 s and slow ones 45 s on their span, and leaves notices out', () => {
    const alerts = new Map([
      [3, alert({ blocks: 'closed', points: [[50, 100]] })],
      [4, alert({ blocks: 'slow', points: [[150, 100]] })],
      [1, alert({ blocks: 'none', points: [[50, 0]] })],
    ]);
    expect(Object.fromEntries(alertCosts(graph, alerts))).toEqual({
      3: { cost: 1800, from: 50, to: 50 },
      4: { cost: 45, from: 50, to: 50 },
    });
  });
});

describe('alertsAhead', () => {
  // Along Avenida Central from (0, 100) east to (300, 100): edge 3, then 4 with an inner point, then 14.
  const route = {
    points: [
      [0, 100],
      [100, 100],
      [150, 100],
      [200, 100],
      [300, 100],
    ] as [number, number][],
    edgeIds: [-1, 3, 4, 4, 14],
    cumDist: [0, 100, 150, 200, 300],
  };
  const closedWest = alert({ id: 'west', blocks: 'closed', points: [[50, 100]] });
  const slowEast = alert({ id: 'east', points: [[180, 104]] });
  const zoneFar = alert({
    id: 'zone',
    shape: 'zone',
    points: [
      [250, 90],
      [260, 90],
      [260, 110],
    ],
  });
  const alerts = new Map([
    [14, zoneFar],
    [4, slowEast],
    [3, closedWest],
  ]);
  const seen = (s: number) =>
    alertsAhead(route, s, alerts).map(({ alert, at, edge }) => [alert.id, at, edge]);

  it.each([
    [
      'from the start: each where it lies, nearest first',
      0,
      [
        ['west', 50, 3],
        ['east', 180, 4],
        ['zone', 200, 14],
      ],
    ],
    [
      'past the closed point: skipped',
      60,
      [
        ['east', 180, 4],
        ['zone', 200, 14],
      ],
    ],
    ['inside a zone: where the member is', 250, [['zone', 250, 14]]],
  ])('%s', (_name, s, expected) => {
    expect(seen(s)).toEqual(expected);
  });

  it('meets an alert on several roads of the route once', () => {
    const both = new Map([
      [3, slowEast],
      [4, slowEast],
    ]);
    expect(alertsAhead(route, 0, both).map(({ alert, edge }) => [alert.id, edge])).toEqual([['east', 3]]);
  });
});

describe('callAlerts', () => {
  const calls: AlertCall[] = [
    { n: 7, kind: 'dot_oil', position: [10, 20], since: 1_700_000_000 },
    { n: 8, kind: 'dot_trees', position: [30, 40], since: 1_700_000_100 },
    { n: 9, kind: 'dot_debris', position: [1, 2] },
    { n: 10, kind: 'fire', position: [1, 2] },
    { n: 11, kind: 'dot_trees', position: [1, Number.NaN] },
    { n: 12, kind: 'dot_trees', position: null },
  ];

  it('turns oil, fallen trees and debris into public dt point alerts that never expire, since in ms', () => {
    expect(
      callAlerts(calls).map(({ id, kind, blocks, points, since }) => [id, kind, blocks, points, since]),
    ).toEqual([
      ['call-7', 'oil', 'none', [[10, 20]], 1_700_000_000_000],
      ['call-8', 'tree', 'slow', [[30, 40]], 1_700_000_100_000],
      ['call-9', 'debris', 'slow', [[1, 2]], 0],
    ]);
    const [oil] = callAlerts(calls);
    expect(oil).toMatchObject({
      group: 'dt',
      shape: 'point',
      visibility: 'public',
      by: '',
      expiresAt: Infinity,
    });
  });

  it('gives alerts the model reads and routes around', () => {
    const [tree] = callAlerts([{ n: 1, kind: 'dot_trees', position: [50, 100] }]);
    expect(readRoadAlert(tree)).toEqual(tree);
    expect(readRoadAlerts([tree])).toHaveLength(1);
    expect(alertCosts(graph, edgeAlerts(graph, [tree])).get(3)).toEqual({ cost: 45, from: 50, to: 50 });
  });
});
