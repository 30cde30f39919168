// Voice room tokens: for the room server's room of the channel when the service runs with one, else for a
// room of the page's own in-memory kind (a "memory:" url). A test can make a channel refuse its tokens with
// a status and a reason, or name another url for it; a channel of the tree that the member may not connect
// to refuses them as the service does, and a member who may not speak in it gets a token without the
// right to publish.
import { roomToken } from '../roomTokens.mjs';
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
      const issued = roomToken(state, member, {
        room: 'channel-' + channelId,
        memoryUrl: 'memory:' + encodeURIComponent(channelId),
        memoryPrefix: 'memory',
        rights: { canPublish: flags.canSpeak !== false },
      });
      const given = state.voice.urls.get(channelId);
      return given ? { ...issued, url: given } : issued;
    },
  },
];
