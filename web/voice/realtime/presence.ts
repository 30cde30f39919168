// The voice presence the service reports, turned into what the channel list shows.
import { flag, frames, text, texts, type Frame } from './fields';

export interface PresenceUser {
  userId: string;
  name: string;
  avatar: string;
  channelId?: string;
  speaking: boolean;
  muted: boolean;
  deafened: boolean;
  bot: boolean;
  whisperingTo: string[];
  whisperDirect: boolean;
}

export interface VoiceParticipant {
  identity: string;
  name: string;
  avatar: string;
  isLocal: boolean;
  isSpeaking: boolean;
  isMuted: boolean;
  isDeafened: boolean;
  isBot?: true;
  isWhisper?: true;
  whisperDirect?: boolean;
}

/** The users of a presence frame; a user without a text id is skipped. */
export function presenceUsers(value: unknown): PresenceUser[] {
  return frames(value).flatMap((user: Frame) => {
    const userId = text(user.userId);
    if (!userId) return [];
    return [
      {
        userId,
        name: text(user.name) ?? '',
        avatar: text(user.avatar) ?? '',
        channelId: text(user.channelId),
        speaking: flag(user.speaking) ?? false,
        muted: flag(user.muted) ?? false,
        deafened: flag(user.deafened) ?? false,
        bot: flag(user.bot) ?? false,
        whisperingTo: texts(user.whisperingTo),
        whisperDirect: flag(user.whisperDirect) ?? false,
      },
    ];
  });
}

function participant(user: PresenceUser, ownId: string | null): VoiceParticipant {
  return {
    identity: user.userId,
    name: user.name || user.userId,
    avatar: user.avatar,
    isLocal: user.userId === ownId,
    isSpeaking: user.speaking,
    isMuted: user.muted,
    isDeafened: user.deafened,
    ...(user.bot ? { isBot: true as const } : {}),
  };
}

/** Each channel's list, with the members whispering into the member's channel added to it as whisperers. */
export function participantsByChannel(
  users: readonly PresenceUser[],
  ownId: string | null,
  ownChannel: string | null,
) {
  const byChannel: Record<string, VoiceParticipant[]> = {};
  const whisperers = new Set<string>();
  for (const user of users) {
    if (user.channelId) (byChannel[user.channelId] ??= []).push(participant(user, ownId));
  }
  if (ownChannel) {
    for (const user of users) {
      if (user.userId === ownId || user.channelId === ownChannel || !user.whisperingTo.includes(ownChannel))
        continue;
      whisperers.add(user.userId);
      (byChannel[ownChannel] ??= []).push({
        ...participant(user, ownId),
        isSpeaking: true,
        isWhisper: true,
        ...(user.whisperDirect ? { whisperDirect: true } : {}),
      });
    }
  }
  return { byChannel, whisperers };
}
