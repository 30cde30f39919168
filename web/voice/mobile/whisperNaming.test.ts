// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { whisperSave, type WhisperDraft } from './whisperNaming';

const channels = [
  { id: 'a', name: 'Alpha' },
  { id: 'b', name: 'Bravo' },
  { id: 'c', name: 'Charlie' },
];

describe('whisperSave', () => {
  it.each<[string, Partial<WhisperDraft>, ReturnType<typeof whisperSave>]>([
    [
      'no name, two channels',
      { channelIds: ['c', 'a'] },
      { name: 'Alpha + Charlie', channelIds: ['a', 'c'] },
    ],
    ['a typed name is trimmed', { name: '  Team  ', channelIds: ['b'] }, { name: 'Team', channelIds: ['b'] }],
    ['no channel', { name: 'Team' }, { error: 'pickChannel' }],
    ['only channels that no longer exist', { channelIds: ['gone'] }, { error: 'pickChannel' }],
    ['a person whisper needs no channel', { person: true, name: ' Ana ' }, { name: 'Ana', channelIds: [] }],
    [
      'a person whisper without a name keeps its name',
      { person: true, previousName: 'Whisper Ana', channelIds: ['a'] },
      { name: 'Whisper Ana', channelIds: [] },
    ],
  ])('%s', (_, draft, expected) => {
    expect(whisperSave({ name: '', channelIds: [], person: false, ...draft }, channels)).toEqual(expected);
  });
});
