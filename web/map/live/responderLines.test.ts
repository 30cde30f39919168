// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { findRoutePath } from '../findRoute';
import { roadFixture } from '../fixtures/roadFixture';
import { emptyRoadNetwork } from '../roadNetwork';
import { createResponderLines } from './responderLines';

describe('responder lines', () => {
  it('follows the roads where a route exists', () => {
    const line = createResponderLines()(roadFixture, { x: 0, y: 0 }, { x: 200, y: 200 }, 7);
    expect(line.length).toBeGreaterThan(2);
    expect(line[0]).toEqual([0, 0]);
    expect(line[line.length - 1]).toEqual([200, 200]);
  });

  it('is a straight line without a network', () => {
    expect(createResponderLines()(emptyRoadNetwork(), { x: 1, y: 2 }, { x: 3, y: 4 }, 7)).toEqual([
      [1, 2],
      [3, 4],
    ]);
  });

  it('routes once per 16 px of unit position, call and network size, and empties its cache past 300', () => {
    const route = vi.fn(findRoutePath);
    const line = createResponderLines(route);
    line(roadFixture, { x: 1, y: 1 }, { x: 200, y: 200 }, 7);
    line(roadFixture, { x: 6, y: 3 }, { x: 200, y: 200 }, 7);
    expect(route).toHaveBeenCalledTimes(1);
    line(roadFixture, { x: 1, y: 1 }, { x: 200, y: 200 }, 8);
    line(roadFixture, { x: 40, y: 1 }, { x: 200, y: 200 }, 7);
    expect(route).toHaveBeenCalledTimes(3);
    for (let i = 0; i < 300; i++) line(roadFixture, { x: 1, y: 1 }, { x: 200, y: 200 }, 100 + i);
    route.mockClear();
    line(roadFixture, { x: 1, y: 1 }, { x: 200, y: 200 }, 7);
    expect(route).toHaveBeenCalledTimes(1);
  });
});
