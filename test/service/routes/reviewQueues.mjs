// What waits for a reviewer, as the settings window counts it on its page list: beta applications, the beta
// inbox and structure proposals (road proposals and banners are real records, in roads.mjs and
// profileStyle.mjs). A test sets how many of each are pending; every list is guarded as the service guards it.

export const emptyReviewQueues = () => ({
  betaApplications: 0,
  betaPosts: 0,
  betaPolls: 0,
  structureProposals: 0,
});

const queuesOf = (state) => (state.reviewQueues ??= emptyReviewQueues());
const pending = (count, prefix) =>
  Array.from({ length: count }, (_, at) => ({ id: `${prefix}-${at + 1}`, status: 'pending' }));

export function reviewQueueControl(state) {
  return {
    /** Sets how many of each queue are pending: { betaApplications, betaPosts, ... }; the others stay. */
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
  {
    method: 'GET',
    path: '/api/beta/inbox',
    betaMember: true,
    handle: ({ state }) => ({ posts: queuesOf(state).betaPosts, polls: queuesOf(state).betaPolls }),
  },
  {
    method: 'GET',
    path: '/api/structure-proposals',
    right: 'Manage Structure Proposals',
    handle: ({ state }) => ({ proposals: pending(queuesOf(state).structureProposals, 'structure') }),
  },
];
