// The road proposals as the service sends them, read into records the lists
// and the review can trust, and the texts every list shows for them.
import { COLLECTIONS, readChangeSet, type Collection, type RoadChangeSet } from '../editor/changeSets';

export type ProposalStatus = 'pending' | 'accepted' | 'rejected' | 'withdrawn';
export const PROPOSAL_STATUSES: readonly ProposalStatus[] = ['pending', 'accepted', 'rejected', 'withdrawn'];

export interface ChangeCounts {
  added: number;
  removed: number;
  modified: number;
}

/** One entry of a proposal list. */
export interface ProposalSummary {
  id: string | number;
  authorName: string;
  status: ProposalStatus;
  /** Milliseconds since the epoch. */
  createdAt: number;
  baseVersion: number;
  summary: Record<Collection, ChangeCounts>;
  note?: string;
  reviewNote?: string;
  /** The network version that took the proposal in. */
  acceptedVersion?: number;
}

/** A proposal opened for review, with its changes. */
export interface FullProposal {
  proposal: Pick<ProposalSummary, 'id' | 'authorName' | 'status' | 'createdAt' | 'baseVersion' | 'note'>;
  changes: RoadChangeSet;
}

export interface RoadHelper {
  userId: string;
  name: string;
  image?: string;
}

/** The badge colour of each status. */
export const STATUS_BADGE: Readonly<Record<ProposalStatus, string>> = {
  pending: 'bg-sky-600 text-white',
  accepted: 'bg-emerald-600 text-white',
  rejected: 'bg-red-600 text-white',
  withdrawn: 'bg-neutral-600 text-neutral-100',
};

type Translate = (key: string, params?: Record<string, string | number>) => string;

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : undefined);
const idOf = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? value : undefined);

function readCounts(value: unknown): ChangeCounts {
  const counts = isObject(value) ? value : {};
  return {
    added: count(counts.added) ?? 0,
    removed: count(counts.removed) ?? 0,
    modified: count(counts.modified) ?? 0,
  };
}

/** The fields every proposal record has, or null when the id or the status is missing. */
function readHead(value: unknown): FullProposal['proposal'] | null {
  if (!isObject(value)) return null;
  const id = idOf(value.id);
  const status = PROPOSAL_STATUSES.find((known) => known === value.status);
  if (id === undefined || !status) return null;
  const note = text(value.note);
  return {
    id,
    authorName: text(value.authorName) ?? '',
    status,
    createdAt: count(value.createdAt) ?? (Date.parse(String(value.createdAt)) || 0),
    baseVersion: count(value.baseVersion) ?? 0,
    ...(note !== undefined && { note }),
  };
}

export function readProposalSummary(value: unknown): ProposalSummary | null {
  const head = readHead(value);
  if (!head || !isObject(value)) return null;
  const summary = isObject(value.summary) ? value.summary : {};
  const reviewNote = text(value.reviewNote);
  const acceptedVersion = count(value.acceptedVersion);
  return {
    ...head,
    summary: Object.fromEntries(
      COLLECTIONS.map((collection) => [collection, readCounts(summary[collection])]),
    ) as ProposalSummary['summary'],
    ...(reviewNote !== undefined && { reviewNote }),
    ...(acceptedVersion !== undefined && { acceptedVersion }),
  };
}

/** The readable entries of a list answer, newest first. */
export function readProposalList(answer: unknown): ProposalSummary[] {
  const list = isObject(answer) && Array.isArray(answer.proposals) ? answer.proposals : [];
  return list
    .map(readProposalSummary)
    .filter((entry) => entry !== null)
    .sort((a, b) => b.createdAt - a.createdAt);
}

/** The proposal with its changes, or null when either is not of the format. */
export function readFullProposal(answer: unknown): FullProposal | null {
  if (!isObject(answer)) return null;
  const proposal = readHead(answer.proposal);
  const changes = readChangeSet(answer.changes);
  return proposal && changes ? { proposal, changes } : null;
}

export function readHelpers(answer: unknown): RoadHelper[] {
  const list = isObject(answer) && Array.isArray(answer.helpers) ? answer.helpers : [];
  return list.flatMap((entry): RoadHelper[] => {
    if (!isObject(entry)) return [];
    const userId = idOf(entry.userId);
    if (userId === undefined) return [];
    const image = text(entry.image);
    return [{ userId: String(userId), name: text(entry.name) ?? '', ...(image && { image }) }];
  });
}

/** What a proposal changes, per collection, as one line. */
export function summaryLine(summary: ProposalSummary['summary'], t: Translate): string {
  const parts: string[] = [];
  for (const collection of COLLECTIONS) {
    const what = t('gps.proposal.kind.' + collection);
    for (const change of ['added', 'removed', 'modified'] as const) {
      const n = summary[collection][change];
      if (n > 0) parts.push(t('gps.proposal.' + change, { n, what }));
    }
  }
  return parts.join(' · ');
}

/** A creation time as the member's short local date and time. */
export const shortDateTime = (at: number, locale: string) =>
  new Date(at).toLocaleString(locale, { dateStyle: 'short', timeStyle: 'short' });
