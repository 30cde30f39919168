// The community's road network with its version, the owner's save with its stale-base and validity checks,
// the helpers' proposals with their review (an accept is a save naming the proposal), and the helpers list.
// Owners hear the pending count and an author the outcome of each of their proposals on the realtime socket.

import { authStateOf } from '../auth.mjs';
import { webFixture } from '../webFixture.mjs';
import { broadcast, sendToMember } from './chat.mjs';
import { meOf } from './roles.mjs';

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
const notFound = { status: 404, body: { code: 'not_found' } };
const notPending = { status: 409, body: { code: 'not-pending' } };
// How many proposals one helper may have waiting at once.
const WAITING_LIMIT = 10;
const COLLECTIONS = ['nodes', 'edges', 'places', 'intersections'];

const isOwner = (state, member) => meOf(state, member).bypass === true;
const pendingCount = (roads) => roads.proposals.filter((proposal) => proposal.status === 'pending').length;

/** Per collection, how many records the change set adds, removes and modifies. */
function summaryOf(changes) {
  const summary = {};
  for (const collection of COLLECTIONS) {
    const list = Array.isArray(changes?.[collection]) ? changes[collection] : [];
    summary[collection] = {
      added: list.filter((change) => change?.before === null).length,
      removed: list.filter((change) => change?.after === null).length,
      modified: list.filter((change) => change?.before !== null && change?.after !== null).length,
    };
  }
  return summary;
}

/** The list entry of a proposal: its record without the changes, with their counts. */
function summaryEntry({ changes, authorId, ...proposal }) {
  return { ...proposal, summary: summaryOf(changes) };
}

/** Tells every owner how many proposals wait. */
function tellOwners(state) {
  const pending = pendingCount(roadsOf(state));
  for (const user of authStateOf(state).users.values()) {
    if (isOwner(state, user)) sendToMember(state, user.id, { t: 'gps-proposals', pending });
  }
}

/** Marks a pending proposal reviewed and tells its author and the owners. */
function review(state, proposal, status, fields) {
  Object.assign(proposal, { status, ...fields });
  sendToMember(state, proposal.authorId, { t: 'gps-proposal', id: proposal.id, status });
  tellOwners(state);
}

const reviewNote = (note) => (typeof note === 'string' && note.trim() ? { reviewNote: note.trim() } : {});

function helpersOf(state) {
  return [...authStateOf(state).users.values()]
    .filter((user) => user.gpsHelper === true)
    .map(({ id, name, image = null }) => ({ userId: id, name, image }));
}

/** Why the service refuses a network, as {reason, params}, or null when it takes it. */
function refusal(network) {
  if (network?.v !== 1) return { reason: 'version', params: {} };
  if (!Array.isArray(network.nodes) || !Array.isArray(network.edges))
    return { reason: 'missing', params: {} };
  const nodes = new Set();
  for (const node of network.nodes) {
    if (!Number.isFinite(node?.id) || !Number.isFinite(node.x) || !Number.isFinite(node.y))
      return { reason: 'node', params: {} };
    if (nodes.has(node.id)) return { reason: 'nodeDuplicate', params: { id: node.id } };
    nodes.add(node.id);
  }
  for (const edge of network.edges) {
    if (!Number.isFinite(edge?.id)) return { reason: 'edge', params: {} };
    if (!nodes.has(edge.a) || !nodes.has(edge.b))
      return { reason: 'edgeMissingNode', params: { id: edge.id } };
  }
  return null;
}

export function roadsControl(state) {
  return {
    /** Replaces the network as another owner's save would: the version moves on. */
    setRoadNetwork(network) {
      const roads = roadsOf(state);
      Object.assign(roads, { network, version: roads.version + 1, updatedAt: Date.now() });
      broadcast(state, { t: 'roads' });
      return { version: roads.version };
    },
    roadNetwork: () => roadsOf(state),
    roadProposals: () => roadsOf(state).proposals,
  };
}

const proposalRoutes = [
  {
    method: 'GET',
    path: '/api/map/roads/proposals',
    signedIn: true,
    handle: ({ state, member, url }) => {
      const roads = roadsOf(state);
      const owner = isOwner(state, member);
      const status = url.searchParams.get('status');
      const proposals = roads.proposals
        .filter((proposal) => owner || proposal.authorId === member.id)
        .filter((proposal) => !status || proposal.status === status)
        .map(summaryEntry);
      return owner ? { proposals, pending: pendingCount(roads) } : { proposals };
    },
  },
  {
    method: 'GET',
    path: '/api/map/roads/proposals/:id',
    signedIn: true,
    handle: ({ state, member, params }) => {
      const found = roadsOf(state).proposals.find((proposal) => proposal.id === params.id);
      if (!found || (found.authorId !== member.id && !isOwner(state, member))) return notFound;
      const { changes, authorId, ...proposal } = found;
      return { proposal, changes };
    },
  },
  {
    method: 'POST',
    path: '/api/map/roads/proposals',
    signedIn: true,
    handle: ({ state, member, body }) => {
      if (!member.gpsHelper && !isOwner(state, member)) return forbidden;
      const roads = roadsOf(state);
      if (typeof body?.baseVersion !== 'number' || typeof body.changes !== 'object' || body.changes === null)
        return { status: 400, body: { code: 'invalid' } };
      const waiting = roads.proposals.filter(
        (proposal) => proposal.authorId === member.id && proposal.status === 'pending',
      );
      if (waiting.length >= WAITING_LIMIT) return { status: 409, body: { code: 'too-many' } };
      const proposal = {
        id: `road-${roads.proposals.length + 1}`,
        authorId: member.id,
        authorName: member.name,
        status: 'pending',
        createdAt: Date.now(),
        baseVersion: body.baseVersion,
        changes: body.changes,
        ...(typeof body.note === 'string' && body.note.trim() && { note: body.note.trim() }),
      };
      roads.proposals.push(proposal);
      tellOwners(state);
      return { id: proposal.id };
    },
  },
  {
    // The author withdraws a pending proposal; an owner deletes any.
    method: 'DELETE',
    path: '/api/map/roads/proposals/:id',
    signedIn: true,
    handle: ({ state, member, params }) => {
      const roads = roadsOf(state);
      const at = roads.proposals.findIndex((proposal) => proposal.id === params.id);
      const found = roads.proposals[at];
      if (!found) return notFound;
      if (isOwner(state, member)) roads.proposals.splice(at, 1);
      else if (found.authorId !== member.id) return notFound;
      else if (found.status !== 'pending') return notPending;
      else found.status = 'withdrawn';
      tellOwners(state);
      return { ok: true };
    },
  },
  {
    method: 'POST',
    path: '/api/admin/map/roads/proposals/:id/reject',
    owner: true,
    handle: ({ state, params, body }) => {
      const found = roadsOf(state).proposals.find((proposal) => proposal.id === params.id);
      if (!found) return notFound;
      if (found.status !== 'pending') return notPending;
      review(state, found, 'rejected', reviewNote(body?.note));
      return { ok: true };
    },
  },
  {
    method: 'GET',
    path: '/api/admin/map/roads/helpers',
    owner: true,
    handle: ({ state }) => ({ helpers: helpersOf(state) }),
  },
  {
    method: 'PUT',
    path: '/api/admin/map/roads/helpers',
    owner: true,
    handle: ({ state, body }) => {
      const ids = body?.userIds;
      if (!Array.isArray(ids) || !ids.every((id) => typeof id === 'string'))
        return { status: 400, body: { code: 'invalid' } };
      const users = authStateOf(state).users;
      const unknown = ids.filter((id) => !users.has(id));
      if (unknown.length) return { status: 400, body: { code: 'unknown-users', userIds: unknown } };
      for (const user of users.values()) {
        if (ids.includes(user.id)) user.gpsHelper = true;
        else if (user.gpsHelper) delete user.gpsHelper;
      }
      return { helpers: helpersOf(state) };
    },
  },
];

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
      // A save naming a proposal accepts it: one already reviewed is refused before anything else, so a
      // second owner's accept says so rather than asking for a reload first.
      const proposalId = body?.proposalId;
      const accepted = proposalId === undefined ? null : roads.proposals.find((p) => p.id === proposalId);
      if (proposalId !== undefined && !accepted) return notFound;
      if (accepted && accepted.status !== 'pending') return notPending;
      if (body?.baseVersion !== roads.version)
        return { status: 409, body: { code: 'STALE', version: roads.version } };
      const refused = refusal(body.network);
      if (refused) return { status: 400, body: { code: 'invalid', ...refused } };
      Object.assign(roads, { network: body.network, version: roads.version + 1, updatedAt: Date.now() });
      // Every member reloads the network at once, as after any saved change.
      broadcast(state, { t: 'roads' });
      if (accepted)
        review(state, accepted, 'accepted', {
          acceptedVersion: roads.version,
          ...reviewNote(body.reviewNote),
        });
      return { version: roads.version, updatedAt: roads.updatedAt };
    },
  },
  ...proposalRoutes,
];
