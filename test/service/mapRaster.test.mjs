// The map rasteriser: land, water, zones and the roads by class land where their map units put them in the
// window drawn, and a road off the window leaves it untouched.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { drawMap, roadClassOf } from './mapRaster.mjs';

// A 100 × 100 window over map units 0..200: two pixels a pixel's side.
const WINDOW = { x0: 0, y0: 0, unitsPerPixel: 2, width: 100, height: 100 };
const network = {
  v: 1,
  nodes: [
    { id: 1, x: 0, y: 40 },
    { id: 2, x: 200, y: 40 },
    { id: 3, x: 100, y: 0 },
    { id: 4, x: 100, y: 120 },
    { id: 5, x: 900, y: 900 },
    { id: 6, x: 950, y: 900 },
  ],
  edges: [
    { id: 1, a: 1, b: 2, speed: 110, dir: 1 },
    { id: 2, a: 3, b: 4, name: 'Calle Mayor' },
    { id: 3, a: 5, b: 6 },
  ],
};
const areas = {
  regions: [],
  zones: [
    {
      name: 'Hospital',
      color: '#D10202',
      corners: [
        [20, 150],
        [60, 150],
        [60, 190],
        [20, 190],
      ],
    },
  ],
  water: [
    [
      [140, 140],
      [200, 140],
      [200, 200],
      [140, 200],
    ],
  ],
};

test('each thing drawn is where its map units put it, in its class colour', () => {
  const pixels = drawMap(network, areas, WINDOW);
  const at = (x, y) => [
    ...pixels.subarray(
      (Math.floor(y / 2) * 100 + Math.floor(x / 2)) * 3,
      (Math.floor(y / 2) * 100 + Math.floor(x / 2)) * 3 + 3,
    ),
  ];
  const cases = [
    ['land', [30, 100], [233, 229, 218]],
    ['water', [180, 180], [160, 196, 228]],
    ['the motorway, one-way and fast', [30, 40], [243, 162, 64]],
    ['the street', [100, 100], [255, 255, 255]],
  ];
  for (const [what, [x, y], colour] of cases) assert.deepEqual(at(x, y), colour, what);
  const zone = at(40, 170);
  assert.ok(zone[0] > zone[1] + 30, `the zone is tinted red: ${zone}`);
  assert.deepEqual(
    [
      roadClassOf(network.edges[0]).name,
      roadClassOf(network.edges[1]).name,
      roadClassOf({ speed: 30, roundabout: true, dir: 1 }).name,
    ],
    ['motorway', 'street', 'street'],
  );
  // The road at 900 lies off the window: without it the window is drawn the same.
  const without = { ...network, edges: network.edges.slice(0, 2) };
  assert.deepEqual(drawMap(without, areas, WINDOW), pixels);
});
