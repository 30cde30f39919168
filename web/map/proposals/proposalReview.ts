// The owner's review of one proposal: the proposal merged onto the network as
// it is now, again whenever the network or a chosen resolution changes, and
// the accept, reject and adjust actions. An accept the service finds stale
// reloads the network and stays open on the new merge instead of failing.
import { createMemo, createSignal } from 'solid-js';
import type { ApiError } from '../../foundation/api/errors';
import type { RoadSaveExtra } from '../../foundation/api/map';
import { pushToast } from '../../foundation/feedback/toasts';
import type { RoadNetworkStore } from '../roadNetworkStore';
import {
  changeFocus,
  mergeChangeSet,
  reviewMarks,
  type Collection,
  type NetworkRecord,
  type MergeResolutions,
  type MergeResult,
  type ReviewMarks,
} from '../editor/changeSets';
import { PROPOSALS_EVENT } from '../editor/screen/gpsEditorStore';
import { startProposalMerge } from '../editor/screen/focusGpsEditor';
import { readFullProposal, type FullProposal } from './proposalRecords';

export const REVIEW_NOTE_MAX = 1000;

export interface ReviewService {
  getRoadProposal(id: string | number): Promise<unknown>;
  saveRoadNetwork(baseVersion: number, network: unknown, extra?: RoadSaveExtra): Promise<unknown>;
  rejectRoadProposal(id: string | number, note?: string): Promise<unknown>;
}

export interface ProposalReviewOptions {
  id: string | number;
  roads: Pick<RoadNetworkStore, 'network' | 'networkVersion' | 'refreshRoadNetwork'>;
  service: ReviewService;
  /** Called once the review is over: done, refused or failed to open. */
  onClose: () => void;
}

const failureCode = (error: unknown) => (error as Partial<ApiError> | null)?.code;
const announceChange = () => window.dispatchEvent(new CustomEvent(PROPOSALS_EVENT));

export function createProposalReview(options: ProposalReviewOptions) {
  const { roads, service } = options;
  const [proposal, setProposal] = createSignal<FullProposal | null>(null);
  const [resolutions, setResolutions] = createSignal<MergeResolutions>({});
  const [note, setNoteSignal] = createSignal('');
  const [busy, setBusy] = createSignal(false);
  let closed = false;

  function close() {
    if (closed) return;
    closed = true;
    options.onClose();
  }

  const merge = createMemo<MergeResult | null>(() => {
    const opened = proposal();
    return opened ? mergeChangeSet(roads.network(), opened.changes, resolutions()) : null;
  });
  const marks = createMemo<ReviewMarks | null>(() => {
    const opened = proposal();
    const merged = merge();
    return opened && merged ? reviewMarks(roads.network(), opened.changes, merged) : null;
  });
  const olderBase = () => {
    const opened = proposal();
    const now = roads.networkVersion();
    return opened && opened.proposal.baseVersion !== now ? { from: opened.proposal.baseVersion, now } : null;
  };

  /** Where the map shows a change: where it lands in the merge, or for a removal where it was. */
  function focusOf(collection: Collection, id: number): { x: number; y: number } | null {
    const opened = proposal();
    const merged = merge();
    const change = opened?.changes[collection].find((entry) => entry.id === id);
    if (!opened || !merged || !change) return null;
    if (change.after === null) {
      const baseNodes = opened.changes.nodes.flatMap((entry) => (entry.before ? [entry.before] : []));
      const current = roads.network();
      const before = { ...current, nodes: [...baseNodes, ...current.nodes] } as typeof current;
      return changeFocus(before, collection, change.before);
    }
    const landed = merged.idMap[collection][id] ?? id;
    const records = (merged.network[collection] ?? []) as unknown as NetworkRecord[];
    return changeFocus(
      merged.network,
      collection,
      records.find((record) => record.id === landed) ?? change.after,
    );
  }

  async function open(): Promise<void> {
    try {
      await roads.refreshRoadNetwork(true, true);
      const read = readFullProposal(await service.getRoadProposal(options.id));
      if (!read) throw new Error('the proposal is not of the format');
      if (!closed) setProposal(read);
    } catch (error) {
      console.error('[proposals] review failed to open', error);
      pushToast({ kind: 'error', key: 'common.error' });
      close();
    }
  }

  const trimmedNote = () => note().trim();
  const authorName = () => proposal()?.proposal.authorName ?? '';

  async function act(run: () => Promise<void>, onFailure: (error: unknown) => Promise<void> | void) {
    if (busy() || !proposal()) return;
    setBusy(true);
    try {
      await run();
    } catch (error) {
      await onFailure(error);
    } finally {
      setBusy(false);
    }
  }

  const notPendingOr = (error: unknown) =>
    pushToast({
      kind: 'error',
      key: failureCode(error) === 'not-pending' ? 'gps.proposal.notPending' : 'common.error',
    });

  const accept = () =>
    act(
      async () => {
        const merged = merge()!.network;
        const reviewNote = trimmedNote();
        await service.saveRoadNetwork(roads.networkVersion(), merged, {
          proposalId: options.id,
          ...(reviewNote && { reviewNote }),
        });
        pushToast({ kind: 'success', key: 'gps.proposal.accepted', params: { name: authorName() } });
        await roads.refreshRoadNetwork(true, true).catch(() => false);
        announceChange();
        close();
      },
      async (error) => {
        const failure = error as Partial<ApiError>;
        if (failure.status === 409 && failure.code === 'STALE') {
          // The network moved on while the owner looked: the merge follows the new network at once.
          await roads.refreshRoadNetwork(true, true).catch(() => false);
          pushToast({ kind: 'info', key: 'gps.proposal.restaled' });
        } else notPendingOr(error);
      },
    );

  const reject = () =>
    act(async () => {
      await service.rejectRoadProposal(options.id, trimmedNote());
      pushToast({ kind: 'success', key: 'gps.proposal.rejected', params: { name: authorName() } });
      announceChange();
      close();
    }, notPendingOr);

  /** Hands the merge to the owner's editor, where saving accepts the proposal. */
  function openInEditor(): void {
    const merged = merge();
    if (!merged) return;
    const reviewNote = trimmedNote();
    startProposalMerge(roads.network(), roads.networkVersion(), merged.network, {
      proposalId: options.id,
      authorName: authorName(),
      ...(reviewNote && { reviewNote }),
    });
    close();
  }

  return {
    proposal,
    merge,
    marks,
    olderBase,
    focusOf,
    resolutions,
    resolve(key: string, side: 'current' | 'proposal') {
      setResolutions((current) => ({ ...current, [key]: side }));
    },
    note,
    setNote(text: string) {
      setNoteSignal(text.slice(0, REVIEW_NOTE_MAX));
    },
    busy,
    open,
    accept,
    reject,
    openInEditor,
    close,
  };
}

export type ProposalReview = ReturnType<typeof createProposalReview>;
