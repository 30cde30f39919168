// Voice room tokens. The fake service hosts no LiveKit server: every token names a room of the page's own
// in-memory kind (a "memory:" url), which the front end runs inside the page. A test can make a channel
// refuse its tokens with a status and a reason; a channel of the tree that the member may not connect to
// refuses them as the service does.
import { randomUUID } from 'node:crypto';
import { channelFlags } from './channels.mjs';

export const routes = [
  {
    method: 'GET',
    path: '/api/livekit/token',
    signedIn: true,
    handle: ({ state, url, member }) => {
      const channelId = url.searchParams.get('channelId');
      if (!channelId) return { status: 400, body: { error: 'channelId missing' } };
      const refusal = state.voice.refusals.get(channelId);
      if (refusal) {
        return {
          status: refusal.status,
          body: refusal.error === null ? undefined : { error: refusal.error },
        };
      }
      const flags = channelFlags(state, channelId);
      // A locked channel refuses the member as one they may not connect to does.
      if (!flags.canConnect || flags.locked) {
        return { status: 403, body: { error: 'Missing permission to connect' } };
      }
      state.voice.tokens.push({ channelId, reserve: url.searchParams.get('reserve') === '1' });
      const roomUrl = state.voice.urls.get(channelId) ?? 'memory:' + encodeURIComponent(channelId);
      return { token: `memory-${member.id}-${randomUUID()}`, url: roomUrl };
    },
  },
];
