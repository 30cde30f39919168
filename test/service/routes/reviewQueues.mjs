// What waits for a reviewer, as the settings window counts it on its page list: beta applications (road
// proposals, the beta inbox, banners and structure proposals are real records, in roads.mjs, betaBoard.mjs,
// profileStyle.mjs and proposals.mjs).
// A test sets how many are pending; the list is guarded as the service guards it.

export const emptyReviewQueues = () => ({
  betaApplications: 0,
});

const queuesOf = (state) => (state.reviewQueues ??= emptyReviewQueues());
const pending = (count, prefix) =>
  Array.from({ length: count }, (_, at) => ({ id: `${prefix}-${at + 1}`, status: 'pending' }));

export function reviewQueueControl(state) {
  return {
    /** Sets how many are pending: { betaApplications }. */
    setPendingReviews(counts) {
      Object.assign(queuesOf(state), counts);
    },
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/admin/beta',
    owner: true,
    handle: ({ state }) => ({ applications: pending(queuesOf(state).betaApplications, 'application') }),
  },
];
