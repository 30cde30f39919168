// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { clickPiece, type RoadAlertDraft } from './roadAlertTools';
import { buildRoadGraph } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';

// Two roads that never meet: one along y = 0, one along y = 1000.
const apart: RoadNetwork = {
  v: 1,
  nodes: [
    { id: 1, x: 0, y: 0 },
    { id: 2, x: 500, y: 0 },
    { id: 3, x: 0, y: 1000 },
    { id: 4, x: 500, y: 1000 },
  ],
  edges: [
    { id: 1, a: 1, b: 2 },
    { id: 2, a: 3, b: 4 },
  ],
};
const graph = buildRoadGraph(apart);

const draft = (shape: RoadAlertDraft['shape'], pieces: RoadAlertDraft['pieces'] = []): RoadAlertDraft => ({
  kind: 'works',
  group: 'dt',
  shape,
  blocks: 'slow',
  label: '',
  note: '',
  restricted: true,
  minutes: '30',
  pieces,
  sent: false,
});

describe('clickPiece', () => {
  const first = clickPiece(graph, draft('section'), [100, 20]);

  it.each([
    ['a zone takes the raw point', 'zone', [100, 20], { points: [[100, 20]], edges: [] }],
    ['a point snaps within 60 px', 'point', [100, 50], { points: [[100, 0]], edges: [1] }],
    ['a point farther off stays raw', 'point', [100, 70], { points: [[100, 70]], edges: [] }],
    ['a stretch needs a road', 'section', [100, 70], 'roadAlert.noRoad'],
  ] as const)('%s', (_name, shape, at, expected) => {
    const piece = clickPiece(graph, draft(shape), [...at]);
    expect(typeof piece === 'string' ? piece : { points: piece.points, edges: piece.edges }).toEqual(
      expected,
    );
  });

  it('goes on from the last snap along the roads, and not across to a road they never reach', () => {
    if (typeof first === 'string') throw new Error(first);
    const pieces = [first];
    const along = clickPiece(graph, draft('section', pieces), [400, -10]);
    expect(typeof along !== 'string' && [along.points, along.edges]).toEqual([[[400, 0]], [1]]);
    expect(clickPiece(graph, draft('section', pieces), [300, 1010])).toBe('roadAlert.noPath');
  });
});
