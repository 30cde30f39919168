// What the proposal tests share: a road service that versions its network and
// keeps proposals with their states, refusing as the community service does.
import { ApiError } from '../../foundation/api/errors';
import type { RoadSaveExtra } from '../../foundation/api/map';
import type { RoadChangeSet } from '../editor/changeSets';
import type { RoadNetwork } from '../roadNetwork';

export interface StoredProposal {
  id: string;
  authorName: string;
  status: string;
  createdAt: number;
  baseVersion: number;
  note?: string;
  reviewNote?: string;
  acceptedVersion?: number;
  changes: unknown;
}

const refusal = (code: string, status = 409) => new ApiError(`refused (${status})`, status, code, { code });

export function fakeProposalService(network: RoadNetwork, version: number) {
  const state = {
    network,
    version,
    proposals: [] as StoredProposal[],
    saves: [] as { baseVersion: number; network: RoadNetwork; extra?: RoadSaveExtra }[],
    rejects: [] as { id: string | number; note?: string }[],
  };
  const find = (id: string | number) => state.proposals.find((proposal) => proposal.id === id);
  const service = {
    getRoadNetwork: async () => ({ version: state.version, updatedAt: 1, network: state.network }),
    getRoadProposal: async (id: string | number) => {
      const found = find(id);
      if (!found) throw refusal('not_found', 404);
      const { changes, ...proposal } = found;
      return { proposal, changes };
    },
    saveRoadNetwork: async (baseVersion: number, saved: unknown, extra?: RoadSaveExtra) => {
      state.saves.push({ baseVersion, network: saved as RoadNetwork, extra });
      const proposal = extra?.proposalId === undefined ? undefined : find(extra.proposalId);
      if (proposal && proposal.status !== 'pending') throw refusal('not-pending');
      if (baseVersion !== state.version) throw refusal('STALE');
      state.network = saved as RoadNetwork;
      state.version += 1;
      if (proposal) Object.assign(proposal, { status: 'accepted', acceptedVersion: state.version });
      return { version: state.version, updatedAt: 2 };
    },
    rejectRoadProposal: async (id: string | number, note?: string) => {
      state.rejects.push({ id, note });
      const proposal = find(id);
      if (proposal?.status !== 'pending') throw refusal('not-pending');
      proposal.status = 'rejected';
    },
  };
  /** A helper's proposal as the service stores it. */
  const propose = (changes: RoadChangeSet | unknown, baseVersion = state.version, authorName = 'Bo') => {
    const proposal: StoredProposal = {
      id: `road-${state.proposals.length + 1}`,
      authorName,
      status: 'pending',
      createdAt: Date.UTC(2026, 0, 2, 3, 4),
      baseVersion,
      changes,
    };
    state.proposals.push(proposal);
    return proposal;
  };
  /** Another owner's save: the network and the version move on. */
  const saveElsewhere = (next: RoadNetwork) =>
    Object.assign(state, { network: next, version: state.version + 1 });
  return { state, service, propose, saveElsewhere };
}
