// The realtime socket. A connection with a live session's token is greeted
// with "ready", naming the member; any other connection is closed at once.
import { sessionByToken } from '../auth.mjs';

const POLICY_VIOLATION = 1008;

export const sockets = [
  {
    path: '/ws/chat',
    connect: (socket, { state, url }) => {
      const member = sessionByToken(state, url.searchParams.get('token'))?.user;
      if (!member) {
        socket.close(POLICY_VIOLATION, 'unauthorized');
        return;
      }
      state.sockets.add(socket);
      socket.on('close', () => state.sockets.delete(socket));
      socket.send(
        JSON.stringify({
          t: 'ready',
          userId: member.id,
          name: member.name,
          avatar: member.image ?? '',
          gifs: false,
          globalGifs: false,
        }),
      );
    },
  },
];
