// What waits for a reviewer, as the settings window counts it on its page list: structure proposals (beta
// applications, road proposals, the beta inbox and banners are real records, in beta.mjs, roads.mjs,
// betaBoard.mjs and profileStyle.mjs).
// A test sets how many are pending; the list is guarded as the service guards it.

export const emptyReviewQueues = () => ({
  structureProposals: 0,
});

const queuesOf = (state) => (state.reviewQueues ??= emptyReviewQueues());
const pending = (count, prefix) =>
  Array.from({ length: count }, (_, at) => ({ id: `${prefix}-${at + 1}`, status: 'pending' }));

export function reviewQueueControl(state) {
  return {
    /** Sets how many of each queue are pending: { structureProposals }. */
    setPendingReviews(counts) {
      Object.assign(queuesOf(state), counts);
    },
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/structure-proposals',
    right: 'Manage Structure Proposals',
    handle: ({ state }) => ({ proposals: pending(queuesOf(state).structureProposals, 'structure') }),
  },
];
