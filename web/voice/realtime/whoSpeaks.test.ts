import { describe, expect, it } from 'vitest';
import type { VoiceParticipant } from './presence';
import { isSpeaking } from './whoSpeaks';

const member = (fields: Partial<VoiceParticipant>): VoiceParticipant => ({
  identity: 'u2',
  name: 'Ben',
  avatar: '',
  isLocal: false,
  isSpeaking: false,
  isMuted: false,
  isDeafened: false,
  ...fields,
});

// The in-page room names the member "me" while the presence names them by their member id.
const hearsOwnVoice = { speakingIds: new Set(['me']), speakingFresh: true, localSpeaking: true };
const hearsBen = { speakingIds: new Set(['u2']), speakingFresh: true, localSpeaking: false };
const stale = { speakingIds: new Set(['u2']), speakingFresh: false, localSpeaking: false };

describe('who speaks', () => {
  it.each([
    [
      'the own row, in the room under another name',
      member({ identity: 'u1', isLocal: true }),
      true,
      hearsOwnVoice,
      true,
    ],
    [
      'the own row, silent while the presence still says speaking',
      member({ identity: 'u1', isLocal: true, isSpeaking: true }),
      true,
      hearsBen,
      false,
    ],
    ['another member the meters hear', member({}), true, hearsBen, true],
    ['another member the presence calls silent, meters stale', member({}), true, stale, false],
    [
      'another member the presence calls speaking, meters stale',
      member({ isSpeaking: true }),
      true,
      stale,
      true,
    ],
    [
      'a member of another channel: the presence alone',
      member({ isSpeaking: true }),
      false,
      hearsOwnVoice,
      true,
    ],
    ['a whisperer: the presence alone', member({ isWhisper: true }), true, hearsBen, false],
    ['a bot: the presence alone', member({ isBot: true, isSpeaking: true }), true, stale, true],
  ])('%s', (_, participant, inCurrent, engine, expected) => {
    expect(isSpeaking(participant, inCurrent, engine)).toBe(expected);
  });
});
