// The access check: whether the signed-in member may use the app, and which
// legal texts they accepted.

export const routes = [
  {
    method: 'GET',
    path: '/access',
    handle: ({ state, member }) => (member ? state.access : { status: 401, body: { code: 'unauthorized' } }),
  },
];
