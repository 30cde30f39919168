// The sign-in service's session calls, answered as the sign-in library's own
// server answers them: a session object, or null when there is none.

export const routes = [
  {
    method: 'GET',
    path: '/api/auth/get-session',
    handle: ({ state, member }) => {
      if (!member) return null;
      const now = new Date().toISOString();
      return {
        session: {
          id: 'session-' + member.id,
          token: state.token,
          userId: member.id,
          expiresAt: new Date(Date.now() + 7 * 24 * 3600_000).toISOString(),
          createdAt: now,
          updatedAt: now,
        },
        user: { emailVerified: true, createdAt: now, updatedAt: now, ...member },
      };
    },
  },
  {
    method: 'POST',
    path: '/api/auth/sign-out',
    handle: ({ state, member }) => {
      if (member) {
        state.member = null;
        state.token = null;
      }
      return { success: true };
    },
  },
];
