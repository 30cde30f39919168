// The voice channel a member was in when the application closed during a sign-in (an access answer that
// refuses closes it): when the application opens again in the same sign-in, the chat store joins that
// channel as soon as the realtime service greets it.
export interface ChannelToRejoin {
  keep(channelId: string | null): void;
  /** The kept channel, once. */
  take(): string | null;
}

export function createChannelToRejoin(): ChannelToRejoin {
  let waiting: string | null = null;
  return {
    keep: (channelId) => (waiting = channelId),
    take: () => {
      const channelId = waiting;
      waiting = null;
      return channelId;
    },
  };
}
