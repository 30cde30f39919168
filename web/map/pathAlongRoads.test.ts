// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roadFixture } from './fixtures/roadFixture';
import { pathAlongRoads } from './pathAlongRoads';
import { buildRoadGraph, snapToEdge } from './roadGraph';

const graph = buildRoadGraph(roadFixture);
const snap = (edgeId: number, x: number, y: number) => snapToEdge(graph, graph.edges.get(edgeId)!, x, y)!;

function length(points: [number, number][]): number {
  return points.slice(1).reduce((sum, p, i) => sum + Math.hypot(p[0] - points[i][0], p[1] - points[i][1]), 0);
}

describe('pathAlongRoads', () => {
  it('stays on the edge when both positions are on it', () => {
    const ids = new Set<number>();
    expect(pathAlongRoads(graph, snap(3, 70, 0), snap(3, 20, 0), 1000, ids)).toEqual([
      [70, 100],
      [20, 100],
    ]);
    expect([...ids]).toEqual([3]);
  });

  it('takes the shortest way whatever the one-way rules say', () => {
    const ids = new Set<number>();
    // Up the one-way street against its direction, then west along the top road.
    const path = pathAlongRoads(graph, snap(4, 150, 100), snap(2, 150, 0), 1000, ids)!;
    expect(path[0]).toEqual([150, 100]);
    expect(path[path.length - 1]).toEqual([150, 0]);
    expect(length(path)).toBeCloseTo(200);
    expect(path).toContainEqual([200, 100]);
    expect(path).toContainEqual([200, 0]);
    expect([...ids].sort((p, q) => p - q)).toEqual([2, 4, 11]);
  });

  it('follows a curved edge through its shape points', () => {
    const curved = graph.shapes.get(16)!;
    const from = snap(16, 50, 204);
    const path = pathAlongRoads(graph, from, snap(8, 0, 150), 1000)!;
    const alongCurve = path.slice(1, path.indexOf(path.find((p) => p[0] === 0 && p[1] === 200)!));
    expect(alongCurve.length).toBeGreaterThan(2);
    for (const point of alongCurve) expect(curved.pts).toContainEqual(point);
    expect(path[path.length - 1]).toEqual([0, 150]);
    expect(length(path)).toBeCloseTo(from.t * curved.len + 50);
  });

  it('gives up beyond the longest path it may take', () => {
    expect(pathAlongRoads(graph, snap(4, 150, 100), snap(2, 150, 0), 199)).toBeNull();
  });
});
