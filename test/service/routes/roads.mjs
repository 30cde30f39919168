// The community's road network with its version, the owner's save with its stale-base and validity checks,
// and the helpers' proposals, recorded as they arrive so that a test can read them.

import { webFixture } from '../webFixture.mjs';

// A fresh service holds the road fixture of the front end's map tests, at version 1.
const fixture = await webFixture('map/fixtures/roadFixture.ts', 'roadFixture');

export const emptyRoads = () => ({
  version: 1,
  updatedAt: 0,
  network: structuredClone(fixture),
  proposals: [],
});

const roadsOf = (state) => (state.roads ??= emptyRoads());
const forbidden = { status: 403, body: { code: 'forbidden' } };

/** Why the service refuses a network, as {reason, params}, or null when it takes it. */
function refusal(network) {
  if (network?.v !== 1) return { reason: 'version', params: {} };
  if (!Array.isArray(network.nodes) || !Array.isArray(network.edges)) return { reason: 'missing', params: {} };
  const nodes = new Set();
  for (const node of network.nodes) {
    if (!Number.isFinite(node?.id) || !Number.isFinite(node.x) || !Number.isFinite(node.y))
      return { reason: 'node', params: {} };
    if (nodes.has(node.id)) return { reason: 'nodeDuplicate', params: { id: node.id } };
    nodes.add(node.id);
  }
  for (const edge of network.edges) {
    if (!Number.isFinite(edge?.id)) return { reason: 'edge', params: {} };
    if (!nodes.has(edge.a) || !nodes.has(edge.b)) return { reason: 'edgeMissingNode', params: { id: edge.id } };
  }
  return null;
}

export function roadsControl(state) {
  return {
    /** Replaces the network as another owner's save would: the version moves on. */
    setRoadNetwork(network) {
      const roads = roadsOf(state);
      Object.assign(roads, { network, version: roads.version + 1, updatedAt: Date.now() });
      return { version: roads.version };
    },
    roadNetwork: () => roadsOf(state),
    roadProposals: () => roadsOf(state).proposals,
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/map/roads',
    signedIn: true,
    handle: ({ state, url }) => {
      const { version, updatedAt, network } = roadsOf(state);
      if (url.searchParams.get('v') === String(version)) return { unchanged: true, version };
      return { version, updatedAt, network };
    },
  },
  {
    method: 'PUT',
    path: '/api/admin/map/roads',
    owner: true,
    handle: ({ state, body }) => {
      const roads = roadsOf(state);
      if (body?.baseVersion !== roads.version) return { status: 409, body: { code: 'STALE', version: roads.version } };
      const refused = refusal(body.network);
      if (refused) return { status: 400, body: { code: 'invalid', ...refused } };
      Object.assign(roads, { network: body.network, version: roads.version + 1, updatedAt: Date.now() });
      return { version: roads.version, updatedAt: roads.updatedAt };
    },
  },
  {
    method: 'POST',
    path: '/api/map/roads/proposals',
    signedIn: true,
    handle: ({ state, member, body }) => {
      if (!member.gpsHelper && !member.bypass) return forbidden;
      const roads = roadsOf(state);
      if (typeof body?.baseVersion !== 'number' || typeof body.changes !== 'object' || body.changes === null)
        return { status: 400, body: { code: 'invalid' } };
      const waiting = roads.proposals.filter((proposal) => proposal.status === 'pending');
      if (waiting.length >= 10) return { status: 409, body: { code: 'too-many' } };
      const proposal = { id: `road-${roads.proposals.length + 1}`, status: 'pending', ...body };
      roads.proposals.push(proposal);
      return { id: proposal.id };
    },
  },
];
