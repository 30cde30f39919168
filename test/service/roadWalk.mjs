// A car that drives the road network: along each edge in a direction the edge allows, at the edge's speed,
// and at each node on to a road it may take there, turning back only at a dead end.
import { edgePoints, lineLength, nodesById, pointAlong } from './roadGeometry.mjs';

// Map pixels per metre and the speed of a road that states none, as the front end has them.
const PX_PER_METRE = 1 / 0.628;
const DEFAULT_SPEED_KMH = 50;

/** The ways out of each node: { edge, forward } where the edge may be driven from that node. */
function waysOut(network) {
  const ways = new Map(network.nodes.map((node) => [node.id, []]));
  for (const edge of network.edges) {
    if (edge.dir !== -1) ways.get(edge.a).push({ edge, forward: true });
    if (edge.dir !== 1) ways.get(edge.b).push({ edge, forward: false });
  }
  return ways;
}

/**
 * A car on `network` that starts on the `start`-th edge one may drive (counted round) and picks its turns with
 * `random`; answers { position(), street() (the name of the road it is on, or null), advance(seconds) }.
 */
export function routeStepper(network, start, random = Math.random) {
  const nodes = nodesById(network);
  const ways = waysOut(network);
  const drivable = [...ways.values()].flat();
  let way = drivable[(start * 7) % drivable.length];
  let line;
  let length;
  let travelled;
  const enter = (next) => {
    way = next;
    const points = edgePoints(nodes, way.edge);
    line = way.forward ? points : points.reverse();
    length = lineLength(line);
    travelled = 0;
  };
  enter(way);

  const endNode = () => (way.forward ? way.edge.b : way.edge.a);
  function turn() {
    const out = ways.get(endNode()) ?? [];
    const onward = out.filter((candidate) => candidate.edge !== way.edge);
    const choices = onward.length > 0 ? onward : out;
    if (choices.length > 0) enter(choices[Math.floor(random() * choices.length)]);
    else enter({ edge: way.edge, forward: !way.forward });
  }

  return {
    position: () => pointAlong(line, travelled),
    street: () => way.edge.name ?? null,
    advance(seconds) {
      let left = seconds;
      // A few edges a tick at most: a zero-length edge must not hold the car for ever.
      for (let turns = 0; left > 0 && turns < 16; turns++) {
        const speed = ((way.edge.speed ?? DEFAULT_SPEED_KMH) / 3.6) * PX_PER_METRE;
        const needed = (length - travelled) / speed;
        if (needed > left) {
          travelled += speed * left;
          return;
        }
        left -= needed;
        turn();
      }
    },
  };
}
