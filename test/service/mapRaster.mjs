// A small rasteriser of the community's map: land, water, the areas and the roads by class, drawn into RGB
// pixels for any window of the map (the whole map picture, or one tile). Positions are map units; a window
// is { x0, y0, unitsPerPixel, width, height }.
import { edgePoints, nodesById } from './roadGeometry.mjs';

const LAND = [233, 229, 218];
const WATER = [160, 196, 228];
const REGION_LINE = [150, 140, 120];

// Road classes by what the edge says of itself: width in map units, casing and fill colours.
const ROAD_CLASSES = [
  {
    name: 'motorway',
    when: (edge) => (edge.speed ?? 50) >= 90,
    width: 22,
    casing: [176, 106, 32],
    fill: [243, 162, 64],
  },
  {
    name: 'ramp',
    when: (edge) => edge.dir && !edge.roundabout && (edge.speed ?? 50) >= 60,
    width: 13,
    casing: [176, 126, 52],
    fill: [250, 200, 110],
  },
  {
    name: 'arterial',
    when: (edge) => (edge.speed ?? 50) >= 60,
    width: 17,
    casing: [190, 160, 70],
    fill: [250, 226, 130],
  },
  { name: 'lane', when: (edge) => (edge.speed ?? 50) <= 20, width: 8, casing: [190, 184, 170], fill: [255, 255, 255] },
  { name: 'street', when: () => true, width: 13, casing: [180, 174, 160], fill: [255, 255, 255] },
];

/** The class of an edge: the first whose rule it meets. */
export const roadClassOf = (edge) => ROAD_CLASSES.find((entry) => entry.when(edge));

const hexColour = (hex) =>
  /^#[0-9a-f]{6}$/i.test(hex ?? '') ? [1, 3, 5].map((at) => Number.parseInt(hex.slice(at, at + 2), 16)) : null;

function canvas(window) {
  const pixels = Buffer.alloc(window.width * window.height * 3);
  const toPixel = ({ x, y }) => ({
    x: (x - window.x0) / window.unitsPerPixel,
    y: (y - window.y0) / window.unitsPerPixel,
  });
  const blend = (index, colour, alpha) => {
    for (let channel = 0; channel < 3; channel++)
      pixels[index + channel] = Math.round(pixels[index + channel] * (1 - alpha) + colour[channel] * alpha);
  };
  return { pixels, toPixel, blend, ...window };
}

function fill(target, colour) {
  for (let index = 0; index < target.pixels.length; index += 3) target.pixels.set(colour, index);
}

// Even-odd scanline fill of a polygon of map points.
function fillPolygon(target, corners, colour, alpha = 1) {
  const points = corners.map(([x, y]) => target.toPixel({ x, y }));
  const top = Math.max(0, Math.floor(Math.min(...points.map((point) => point.y))));
  const bottom = Math.min(target.height - 1, Math.ceil(Math.max(...points.map((point) => point.y))));
  for (let row = top; row <= bottom; row++) {
    const y = row + 0.5;
    const crossings = [];
    points.forEach((from, index) => {
      const to = points[(index + 1) % points.length];
      if ((from.y <= y && to.y > y) || (to.y <= y && from.y > y))
        crossings.push(from.x + ((y - from.y) / (to.y - from.y)) * (to.x - from.x));
    });
    crossings.sort((a, b) => a - b);
    for (let pair = 0; pair + 1 < crossings.length; pair += 2) {
      const start = Math.max(0, Math.ceil(crossings[pair] - 0.5));
      const end = Math.min(target.width - 1, Math.floor(crossings[pair + 1] - 0.5));
      for (let column = start; column <= end; column++) target.blend((row * target.width + column) * 3, colour, alpha);
    }
  }
}

// A line of map points `width` map units wide (at least one pixel), with round joins and ends.
function strokeLine(target, line, width, colour) {
  const half = Math.max(0.6, width / target.unitsPerPixel / 2);
  const points = line.map((point) => target.toPixel(point));
  for (let index = 1; index < points.length; index++) {
    const a = points[index - 1];
    const b = points[index];
    const left = Math.max(0, Math.floor(Math.min(a.x, b.x) - half));
    const right = Math.min(target.width - 1, Math.ceil(Math.max(a.x, b.x) + half));
    const top = Math.max(0, Math.floor(Math.min(a.y, b.y) - half));
    const bottom = Math.min(target.height - 1, Math.ceil(Math.max(a.y, b.y) + half));
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const lengthSquared = dx * dx + dy * dy || 1;
    for (let row = top; row <= bottom; row++) {
      for (let column = left; column <= right; column++) {
        const px = column + 0.5;
        const py = row + 0.5;
        const t = Math.max(0, Math.min(1, ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared));
        const distance = Math.hypot(px - (a.x + t * dx), py - (a.y + t * dy));
        // The pixel's edge is softened over one pixel.
        const alpha = Math.max(0, Math.min(1, half + 0.5 - distance));
        if (alpha > 0) target.blend((row * target.width + column) * 3, colour, alpha);
      }
    }
  }
}

const closed = (corners) => [...corners, corners[0]].map(([x, y]) => ({ x, y }));

/**
 * Draws `network` with `areas` ({ regions, zones, water }) into RGB pixels of `window`; `outlines` draws the
 * regions' borders too. Answers the pixels, row by row.
 */
export function drawMap(network, areas, window, { outlines = true } = {}) {
  const target = canvas(window);
  fill(target, LAND);
  for (const water of areas.water ?? []) fillPolygon(target, water, WATER);
  for (const zone of areas.zones ?? []) {
    const colour = hexColour(zone.color) ?? REGION_LINE;
    fillPolygon(target, zone.corners, colour, 0.25);
    strokeLine(target, closed(zone.corners), 4, colour);
  }
  if (outlines) for (const region of areas.regions ?? []) strokeLine(target, closed(region.corners), 5, REGION_LINE);
  const nodes = nodesById(network);
  const lines = network.edges.map((edge) => ({ line: edgePoints(nodes, edge), road: roadClassOf(edge) }));
  // Wider classes first, casings under fills, so that junctions join cleanly.
  const order = [...lines].sort((a, b) => a.road.width - b.road.width);
  for (const { line, road } of order) strokeLine(target, line, road.width + 4, road.casing);
  for (const { line, road } of order) strokeLine(target, line, road.width, road.fill);
  return target.pixels;
}

/** The map window of everything drawn: the bounding box of the roads, the areas and the water, in map units. */
export function drawnBounds(network, areas) {
  const points = [
    ...network.nodes.map(({ x, y }) => [x, y]),
    ...[
      ...(areas.regions ?? []),
      ...(areas.zones ?? []),
      ...(areas.water ?? []).map((corners) => ({ corners })),
    ].flatMap((area) => area.corners),
  ];
  const xs = points.map(([x]) => x);
  const ys = points.map(([, y]) => y);
  return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
}
