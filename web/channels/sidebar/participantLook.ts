// How a member's row in a channel looks: one state colour, first match wins.
import type { VoiceParticipant } from '../../voice/realtime/presence';

export type ParticipantTone = 'whisperIn' | 'whisperTarget' | 'deafened' | 'muted' | 'speaking' | 'neutral';

export interface ToneInput {
  participant: VoiceParticipant;
  /** The local member whispers to this member. */
  whisperTarget: boolean;
  speaking: boolean;
}

export function participantTone(input: ToneInput): ParticipantTone {
  const { participant } = input;
  if (participant.isWhisper) return 'whisperIn';
  if (input.whisperTarget) return 'whisperTarget';
  if (participant.isDeafened) return 'deafened';
  if (participant.isMuted) return 'muted';
  if (input.speaking) return 'speaking';
  return 'neutral';
}

export const toneClasses: Record<ParticipantTone, string> = {
  whisperIn: 'text-whisper italic',
  whisperTarget: 'text-whisper',
  deafened: 'text-deafened',
  muted: 'text-mic-off',
  speaking: 'text-speaking',
  neutral: 'text-fg',
};

/** The duty marker's title: status, plate, vehicle and notes, the non-empty ones joined. */
export function dutyTitle(duty: Record<string, unknown>): string {
  return ['status', 'plate', 'vehicle', 'notes']
    .map((field) => duty[field])
    .filter((value): value is string => typeof value === 'string' && value.trim() !== '')
    .join(' · ');
}

/** A channel status line is at most 64 characters, whatever the service relays. */
export const STATUS_MAX = 64;
export const cutStatus = (text: string) => (text.length > STATUS_MAX ? text.slice(0, STATUS_MAX) : text);
