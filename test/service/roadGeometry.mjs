// The shape of the community's roads as the map draws them: each edge a straight line from node a to node b,
// or the cubic Bézier curve its `curve` offsets describe.

/** The nodes of `network` by id. */
export const nodesById = (network) => new Map(network.nodes.map((node) => [node.id, node]));

/** The edge's line from a to b as `steps` + 1 points: straight edges as their two ends. */
export function edgePoints(nodes, edge, steps = 16) {
  const a = nodes.get(edge.a);
  const b = nodes.get(edge.b);
  if (!edge.curve) return [a, b].map(({ x, y }) => ({ x, y }));
  const [dx1, dy1, dx2, dy2] = edge.curve;
  const c1 = { x: a.x + dx1, y: a.y + dy1 };
  const c2 = { x: b.x + dx2, y: b.y + dy2 };
  return Array.from({ length: steps + 1 }, (_, index) => {
    const t = index / steps;
    const u = 1 - t;
    const weights = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
    const along = (field) =>
      weights[0] * a[field] + weights[1] * c1[field] + weights[2] * c2[field] + weights[3] * b[field];
    return { x: along('x'), y: along('y') };
  });
}

/** The length of a line of points. */
export const lineLength = (points) =>
  points
    .slice(1)
    .reduce((sum, point, index) => sum + Math.hypot(point.x - points[index].x, point.y - points[index].y), 0);

/** The point `distance` along a line of points (its end past its length). */
export function pointAlong(points, distance) {
  let left = distance;
  for (let index = 1; index < points.length; index++) {
    const from = points[index - 1];
    const to = points[index];
    const piece = Math.hypot(to.x - from.x, to.y - from.y);
    if (left <= piece && piece > 0) {
      const t = left / piece;
      return { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    }
    left -= piece;
  }
  return { ...points.at(-1) };
}
