// The member's own sessions: listed with the calling one marked and the live connection of each, and signed
// out one at a time or all but the calling one. A signed-out session's token is refused from then on, and its
// open sockets hear "session-revoked" before they close.
import { authStateOf, sessionOf } from '../auth.mjs';
import { sessionConnections } from './chat.mjs';
import { done, notFound } from './replies.mjs';

// The live sessions of the member, oldest first.
const ownSessions = (state, userId) =>
  [...authStateOf(state).sessions.values()].filter(
    (session) => session.userId === userId && Date.parse(session.expiresAt) > Date.now(),
  );

function recordOf(state, session, currentId) {
  const [connection] = sessionConnections(state, session.id).map(([, c]) => c);
  return {
    id: session.id,
    current: session.id === currentId,
    ...(connection && {
      online: {
        platform: connection.platform,
        deviceLabel: connection.label,
        ...(connection.appVersion && { appVersion: connection.appVersion }),
      },
    }),
    ...(session.userAgent && { userAgent: session.userAgent }),
    createdAt: session.createdAt,
    ...(session.ipAddress && { ipAddress: session.ipAddress }),
  };
}

function revoke(state, session) {
  authStateOf(state).sessions.delete(session.token);
  for (const [socket] of sessionConnections(state, session.id)) {
    socket.send(JSON.stringify({ t: 'session-revoked' }));
    socket.close(1000, 'session revoked');
  }
}

const calling = (state, request) => sessionOf(state, request).session;

export const routes = [
  {
    method: 'GET',
    path: '/api/sessions',
    signedIn: true,
    handle: ({ state, request, member }) => {
      const current = calling(state, request);
      return {
        sessions: ownSessions(state, member.id).map((session) => recordOf(state, session, current.id)),
      };
    },
  },
  {
    method: 'DELETE',
    path: '/api/sessions/:id',
    signedIn: true,
    handle: ({ state, params, member }) => {
      const session = ownSessions(state, member.id).find((own) => own.id === params.id);
      if (!session) return notFound;
      revoke(state, session);
      return done;
    },
  },
  {
    method: 'POST',
    path: '/api/sessions/revoke-others',
    signedIn: true,
    handle: ({ state, request, member }) => {
      const current = calling(state, request);
      const others = ownSessions(state, member.id).filter((session) => session.id !== current.id);
      for (const session of others) revoke(state, session);
      return { revoked: others.length };
    },
  },
];
