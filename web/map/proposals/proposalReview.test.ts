import { createRoot } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { diffNetworks } from '../editor/changeSets';
import { pendingProposalMerge, clearPendingProposalMerge } from '../editor/screen/focusGpsEditor';
import { settle, toastLog } from '../editor/screen/editorTestKit';
import { memoryTextStore } from '../fixtures/memoryTextStore';
import type { RoadNetwork } from '../roadNetwork';
import { createRoadNetworkStore } from '../roadNetworkStore';
import { createProposalReview, REVIEW_NOTE_MAX } from './proposalReview';
import { fakeProposalService } from './proposalTestKit';

const base: RoadNetwork = {
  v: 1,
  nodes: [
    { id: 0, x: 0, y: 0 },
    { id: 1, x: 100, y: 0 },
    { id: 2, x: 200, y: 0 },
  ],
  edges: [
    { id: 0, a: 0, b: 1 },
    { id: 1, a: 1, b: 2 },
  ],
};
// The helper names segment 1 and adds a point with a road to it.
const drawn: RoadNetwork = {
  ...base,
  nodes: [...base.nodes, { id: 3, x: 300, y: 0 }],
  edges: [
    { id: 0, a: 0, b: 1 },
    { id: 1, a: 1, b: 2, name: 'Mayor' },
    { id: 2, a: 2, b: 3 },
  ],
};
const withEdge = (net: RoadNetwork, id: number, fields: object): RoadNetwork => ({
  ...net,
  edges: net.edges.map((edge) => (edge.id === id ? { ...edge, ...fields } : edge)),
});
const edgeOf = (net: RoadNetwork | undefined, id: number) => net?.edges.find((edge) => edge.id === id);

const disposers: (() => void)[] = [];
afterEach(() => {
  disposers.splice(0).forEach((dispose) => dispose());
  clearPendingProposalMerge();
});

/** A review over a fake service at `version` holding one proposal drawn on `proposedAt`. */
async function review(
  current: RoadNetwork,
  version: number,
  changes: unknown = diffNetworks(base, drawn),
  proposedAt = version,
) {
  const fake = fakeProposalService(current, version);
  const proposal = fake.propose(changes, proposedAt);
  const onClose = vi.fn();
  const toasts = toastLog();
  const { store, roads } = createRoot((dispose) => {
    disposers.push(dispose, toasts.stop);
    const roads = createRoadNetworkStore(fake.service, memoryTextStore());
    return { roads, store: createProposalReview({ id: proposal.id, roads, service: fake.service, onClose }) };
  });
  await store.open();
  return { fake, proposal, store, roads, onClose, toasts };
}

describe('the proposal review', () => {
  it('merges a proposal drawn on an older version onto the current one and accepts it there', async () => {
    const current = withEdge(base, 0, { name: 'Real' });
    const { fake, store, onClose, toasts } = await review(current, 12, undefined, 10);
    expect(store.olderBase()).toEqual({ from: 10, now: 12 });
    const merged = store.merge()!.network;
    expect([edgeOf(merged, 0)?.name, edgeOf(merged, 1)?.name, edgeOf(merged, 2)]).toEqual([
      'Real',
      'Mayor',
      { id: 2, a: 2, b: 3 },
    ]);
    store.setNote('  thanks  ');
    await store.accept();
    expect(fake.state.saves[0]).toMatchObject({
      baseVersion: 12,
      network: merged,
      extra: { proposalId: 'road-1', reviewNote: 'thanks' },
    });
    expect(fake.state.proposals[0].status).toBe('accepted');
    expect(toasts.keys()).toEqual(['gps.proposal.accepted']);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('re-merges onto the newer network when the accept is stale, and stays open', async () => {
    const { fake, store, roads, onClose, toasts } = await review(base, 3);
    fake.saveElsewhere(withEdge(base, 0, { name: 'Elsewhere' }));
    await store.accept();
    expect(toasts.keys()).toEqual(['gps.proposal.restaled']);
    expect(onClose).not.toHaveBeenCalled();
    expect(roads.networkVersion()).toBe(4);
    expect(edgeOf(store.merge()!.network, 0)?.name).toBe('Elsewhere');
    expect(edgeOf(store.merge()!.network, 1)?.name).toBe('Mayor');
    await store.accept();
    expect(fake.state.saves.map((save) => save.baseVersion)).toEqual([3, 4]);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it.each([
    ['accept', (store: Awaited<ReturnType<typeof review>>['store']) => store.accept()],
    ['reject', (store: Awaited<ReturnType<typeof review>>['store']) => store.reject()],
  ])('says a proposal reviewed elsewhere is no longer pending on %s', async (_, act) => {
    const { fake, store, onClose, toasts } = await review(base, 3);
    fake.state.proposals[0].status = 'accepted';
    await act(store);
    expect(toasts.keys()).toEqual(['gps.proposal.notPending']);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('changes the merged network at once when the proposal side of a conflict is chosen', async () => {
    const current = withEdge(base, 1, { name: 'Real' });
    const { store } = await review(current, 3);
    const [conflict] = store.merge()!.conflicts;
    expect(conflict).toMatchObject({
      key: 'edges:1',
      kind: 'changedBoth',
      fields: ['name'],
      resolvable: true,
    });
    expect(edgeOf(store.merge()!.network, 1)?.name).toBe('Real');
    expect(store.marks()!.marks['edges:1']).toBe('conflict');
    store.resolve(conflict.key, 'proposal');
    expect(edgeOf(store.merge()!.network, 1)?.name).toBe('Mayor');
  });

  it('rejects with the trimmed note, or an empty one when blank', async () => {
    const { fake, store, onClose } = await review(base, 3);
    store.setNote('   ');
    await store.reject();
    expect(fake.state.rejects).toEqual([{ id: 'road-1', note: '' }]);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('hands the merge to the editor with the current network and version', async () => {
    const { store, onClose } = await review(base, 3);
    store.setNote('adjust');
    store.openInEditor();
    expect(pendingProposalMerge()).toEqual({
      base,
      version: 3,
      merged: store.merge()!.network,
      proposal: { proposalId: 'road-1', authorName: 'Bo', reviewNote: 'adjust' },
    });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('closes with an error when the changes are not of the format', async () => {
    const broken = {
      nodes: [{ id: 'x', before: null, after: {} }],
      edges: [],
      places: [],
      intersections: [],
    };
    const { store, onClose, toasts } = await review(base, 3, broken);
    await settle();
    expect(store.proposal()).toBeNull();
    expect(toasts.keys()).toEqual(['common.error']);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('keeps at most a thousand characters of the note', async () => {
    const { store } = await review(base, 3);
    store.setNote('a'.repeat(REVIEW_NOTE_MAX + 5));
    expect(store.note()).toHaveLength(REVIEW_NOTE_MAX);
  });
});
