// The realtime socket. A connection with the session's token is greeted with
// "ready", naming the member; any other connection is closed at once.

const POLICY_VIOLATION = 1008;

export const sockets = [
  {
    path: '/ws/chat',
    connect: (socket, { state, url }) => {
      const member = state.member;
      if (!member || url.searchParams.get('token') !== state.token) {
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
