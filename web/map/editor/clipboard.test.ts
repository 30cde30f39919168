// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { RoadNetwork } from '../roadNetwork';
import { checkNetwork } from './checkNetwork';
import { copySelection, pasteClip } from './clipboard';
import { createIntersection } from './intersectionOps';
import { network } from './testNetworks';

describe('clipboard', () => {
  it('copies nothing from an empty selection', () => {
    expect(copySelection(network([[0, 0, 0]], []), { edges: [] })).toBeNull();
  });

  it('pastes turned by 90°, joining points that land on existing ones and remapping box ports', () => {
    // A curved road 0–1 east of a small box; node 50 waits where node 1 lands after the turn.
    const base = network(
      [
        [0, 100, 50],
        [1, 140, 50],
        [50, 51, 301],
      ],
      [{ id: 0, a: 0, b: 1, dir: 1, curve: [10, -5, -10, -5] }],
    );
    const { net } = createIntersection(base, [
      [0, 0],
      [60, 0],
      [60, 60],
      [0, 60],
    ]);
    const before = structuredClone(net);
    const clip = copySelection(net, { edges: [0], intersection: 0 })!;
    expect(clip.nodes).toHaveLength(10);
    expect(clip.intersections).toHaveLength(1);
    expect([clip.cx, clip.cy]).toEqual([70, 30]);
    const pasted = pasteClip(net, clip, 70, 230, 90, 3);
    expect(net).toEqual(before);
    expect(checkNetwork(pasted.net)).toEqual([]);
    const nodes = new Map(pasted.net.nodes.map((node) => [node.id, node]));
    // Centred on (70, 230) and a quarter turn clockwise, (x, y) lands on (100 − y, x + 160).
    const road = pasted.net.edges.find((edge) => edge.id === pasted.edges[0])!;
    expect(nodes.get(road.a)).toMatchObject({ x: 50, y: 260 });
    expect(road.b).toBe(50);
    expect(road).toMatchObject({ dir: 1, curve: [5, 10, 5, -10] });
    const box = pasted.net.intersections!.find((candidate) => candidate.id === pasted.intersections[0])!;
    expect(box.id).toBe(1);
    expect(box.quad).toEqual([
      [40, 160],
      [100, 160],
      [100, 220],
      [40, 220],
    ]);
    const original = net.intersections![0];
    for (const [i, port] of box.inputs.entries()) {
      const from = net.nodes.find((node) => node.id === original.inputs[i])!;
      expect(nodes.get(port)).toMatchObject({ x: 100 - from.y, y: from.x + 160 });
    }
    expect(box.blocked).toEqual(box.inputs.map((from, i) => ({ from, to: box.outputs[i] })));
    expect(pasted.edges).toHaveLength(13);
  });

  it('skips pasted edges whose pair is already joined and copies the selected place', () => {
    const net: RoadNetwork = {
      ...network(
        [
          [0, 0, 0],
          [1, 100, 0],
        ],
        [{ id: 0, a: 0, b: 1 }],
      ),
      places: [{ id: 4, name: 'Depot', x: 50, y: 20 }],
    };
    const clip = copySelection(net, { edges: [0], place: 4 })!;
    const pasted = pasteClip(net, clip, clip.cx, clip.cy, 0, 1);
    expect(pasted.edges).toEqual([]);
    expect(pasted.net.nodes).toHaveLength(2);
    expect(pasted.net.places).toEqual([...net.places!, { id: 5, name: 'Depot', x: 50, y: 20 }]);
  });
});
