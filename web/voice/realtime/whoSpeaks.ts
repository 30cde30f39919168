// Whether a member of a channel speaks now, for every view that rings their avatar or name.
import type { VoiceParticipant } from './presence';

/** What the voice engine hears in the current channel. */
export interface EngineSpeaking {
  /** The room identities its meters hear speaking; they decide while `speakingFresh`. */
  speakingIds: ReadonlySet<string>;
  speakingFresh: boolean;
  /** The member's own voice, read in the room's own name for them, which need not be their member id. */
  localSpeaking: boolean;
}

/**
 * In the current channel the engine decides: for the member's own row its own reading, for the others its
 * meters while fresh. Elsewhere the presence does.
 */
export function isSpeaking(participant: VoiceParticipant, inCurrentChannel: boolean, engine: EngineSpeaking) {
  if (!inCurrentChannel || participant.isWhisper || participant.isBot) return participant.isSpeaking;
  if (participant.isLocal) return engine.localSpeaking;
  return engine.speakingFresh ? engine.speakingIds.has(participant.identity) : participant.isSpeaking;
}
