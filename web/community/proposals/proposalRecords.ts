// Structure proposals as the service lists them, read defensively: an entry without an id is dropped, every
// other field falls back to something the page can show. Also who may do what with one.

export type ProposalStatus = 'pending' | 'accepted' | 'rejected' | 'done' | 'withdrawn';

export interface Proposal {
  id: string;
  /** "structure", an older single-item kind, or whatever an unknown release stored. */
  kind: string;
  /** One of `ProposalStatus`, or an unknown text that gets the grey chip. */
  status: string;
  name: string;
  reason: string;
  /** The details as stored; their form depends on the kind. */
  details: Record<string, unknown>;
  authorName: string;
  createdAt: string;
  reviewNote: string | null;
  reviewerName: string | null;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

function readProposal(raw: unknown): Proposal | null {
  if (!isRecord(raw)) return null;
  const id = typeof raw.id === 'number' ? String(raw.id) : text(raw.id);
  if (id === '') return null;
  return {
    id,
    kind: text(raw.kind),
    status: text(raw.status),
    name: text(raw.name),
    reason: text(raw.reason),
    details: isRecord(raw.details) ? raw.details : {},
    authorName: text(raw.authorName),
    createdAt: text(raw.createdAt),
    reviewNote: textOrNull(raw.reviewNote),
    reviewerName: textOrNull(raw.reviewerName),
  };
}

/** The proposals of a list answer; anything that is no list reads as none. */
export function readProposals(answer: unknown): Proposal[] {
  const list = isRecord(answer) ? answer.proposals : undefined;
  if (!Array.isArray(list)) return [];
  return list.map(readProposal).filter((proposal): proposal is Proposal => proposal !== null);
}

export const statusChipClasses: Readonly<Record<ProposalStatus, string>> = {
  pending: 'bg-amber-500/15 text-warn',
  accepted: 'bg-sky-500/15 text-link',
  rejected: 'bg-red-500/15 text-danger',
  done: 'bg-emerald-500/15 text-ok',
  withdrawn: 'bg-neutral-500/15 text-fg-muted',
};

export const isKnownStatus = (status: string): status is ProposalStatus =>
  Object.hasOwn(statusChipClasses, status);

/** Waiting for a reviewer, or accepted and not yet done. */
export const isOpen = (proposal: Proposal) => proposal.status === 'pending' || proposal.status === 'accepted';

export const isPending = (proposal: Proposal) => proposal.status === 'pending';

/** The author may delete their own while it waits or after withdrawing it; reviewers may delete any. */
export const mayDelete = (proposal: Proposal, reviewer: boolean) =>
  reviewer || proposal.status === 'pending' || proposal.status === 'withdrawn';
