// Members' structure proposals: any member sends one (at most 5 of theirs waiting at a time) and sees their
// own; members with "Manage Structure Proposals" list them all, answer them and set their status. The author
// may only withdraw a waiting proposal, and delete it while it waits or after withdrawing it; reviewers may
// delete any. After every change the reviewers hear "structure-proposals" with the pending count; the author
// hears "structure-proposal-update" when someone else changed theirs.
import { authStateOf } from '../auth.mjs';
import { mayUse } from '../rights.mjs';
import { bad, done, notFound, readChanges } from './replies.mjs';
import { meOf } from './roles.mjs';
import { sendToMember } from './chat.mjs';

const REVIEW_RIGHT = 'Manage Structure Proposals';
const MAX_PENDING = 5;
const STATUSES = ['pending', 'accepted', 'rejected', 'done', 'withdrawn'];

export const emptyProposals = () => ({
  // Newest first; each as the service answers it, with the author's `userId` kept beside.
  proposals: [],
  made: 0,
});

const proposalsOf = (state) => (state.structureProposals ??= emptyProposals());
const isReviewer = (state, member) => mayUse({ right: REVIEW_RIGHT }, meOf(state, member));
const answered = ({ userId, ...proposal }) => proposal;
const pendingCount = (state) =>
  proposalsOf(state).proposals.filter((proposal) => proposal.status === 'pending').length;
const forbidden = { status: 403, body: { code: 'forbidden' } };

function tellReviewers(state) {
  const pending = pendingCount(state);
  for (const user of authStateOf(state).users.values()) {
    if (isReviewer(state, user)) sendToMember(state, user.id, { t: 'structure-proposals', pending });
  }
}

const isText = (value, max) => typeof value === 'string' && value.length <= max;
const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

function create({ state, member, body }) {
  if (!isRecord(body)) return bad('the body is not an object');
  const { kind, name, reason, details } = body;
  if (kind !== 'structure') return bad('kind is not valid');
  if (!isText(name, 200) || name.trim() === '') return bad('name is not valid');
  if (!isText(reason, 1000) || reason.trim().length < 10) return bad('reason is not valid');
  if (!isRecord(details)) return bad('details are not valid');
  const list = proposalsOf(state);
  const waiting = list.proposals.filter((each) => each.userId === member.id && each.status === 'pending');
  if (waiting.length >= MAX_PENDING) return { status: 409, body: { code: 'too-many' } };
  list.made += 1;
  const proposal = {
    id: 'sp-' + list.made,
    userId: member.id,
    kind,
    status: 'pending',
    name: name.trim(),
    reason: reason.trim(),
    details,
    authorName: member.name,
    createdAt: new Date().toISOString(),
    reviewNote: null,
    reviewerName: null,
  };
  list.proposals.unshift(proposal);
  tellReviewers(state);
  return { proposal: answered(proposal) };
}

const reviewFields = {
  status: (value) => STATUSES.includes(value),
  reviewNote: (value) => value === null || isText(value, 1000),
};

function update({ state, member, params, body }) {
  const proposal = proposalsOf(state).proposals.find((each) => each.id === params.id);
  if (!proposal) return notFound;
  const { changes, refusal } = readChanges(body, reviewFields);
  if (refusal) return refusal;
  if (!isReviewer(state, member)) {
    const withdraws =
      proposal.userId === member.id &&
      proposal.status === 'pending' &&
      changes.status === 'withdrawn' &&
      Object.keys(changes).length === 1;
    if (!withdraws) return forbidden;
  }
  if (changes.status !== undefined) proposal.status = changes.status;
  if (changes.reviewNote !== undefined) {
    proposal.reviewNote = changes.reviewNote?.trim() || null;
    proposal.reviewerName = proposal.reviewNote === null ? null : member.name;
  }
  tellReviewers(state);
  if (proposal.userId !== member.id) {
    sendToMember(state, proposal.userId, {
      t: 'structure-proposal-update',
      id: proposal.id,
      name: proposal.name,
      status: proposal.status,
    });
  }
  return { proposal: answered(proposal) };
}

function remove({ state, member, params }) {
  const list = proposalsOf(state);
  const proposal = list.proposals.find((each) => each.id === params.id);
  if (!proposal) return notFound;
  const ownDeletable =
    proposal.userId === member.id && (proposal.status === 'pending' || proposal.status === 'withdrawn');
  if (!ownDeletable && !isReviewer(state, member)) return forbidden;
  list.proposals = list.proposals.filter((each) => each !== proposal);
  tellReviewers(state);
  return done;
}

export function proposalControl(state) {
  return {
    /**
     * Stores a proposal as an older release or another member left it: the fields given over a pending
     * "structure" one of `userId`; answers it.
     */
    addStructureProposal(fields) {
      const list = proposalsOf(state);
      list.made += 1;
      const proposal = {
        id: 'sp-' + list.made,
        userId: null,
        kind: 'structure',
        status: 'pending',
        name: 'Proposal ' + list.made,
        reason: 'Stored by the test.',
        details: {},
        authorName: 'Someone',
        createdAt: new Date().toISOString(),
        reviewNote: null,
        reviewerName: null,
        ...fields,
      };
      list.proposals.unshift(proposal);
      return answered(proposal);
    },
    /** Every stored proposal, newest first, as the reviewers' list answers them. */
    structureProposals() {
      return proposalsOf(state).proposals.map(answered);
    },
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/structure-proposals',
    right: REVIEW_RIGHT,
    handle: ({ state }) => ({ proposals: proposalsOf(state).proposals.map(answered) }),
  },
  {
    method: 'GET',
    path: '/api/structure-proposals/mine',
    signedIn: true,
    handle: ({ state, member }) => ({
      proposals: proposalsOf(state)
        .proposals.filter((proposal) => proposal.userId === member.id)
        .map(answered),
    }),
  },
  { method: 'POST', path: '/api/structure-proposals', signedIn: true, handle: create },
  { method: 'PUT', path: '/api/structure-proposals/:id', signedIn: true, handle: update },
  { method: 'DELETE', path: '/api/structure-proposals/:id', signedIn: true, handle: remove },
];
