// What the phone's whisper editor saves: the typed name, else the chosen channels' names joined by " + ".
// A channel whisper needs at least one channel; a person whisper keeps its person.

export interface WhisperDraft {
  name: string;
  /** The chosen channel ids; ignored for a person whisper. */
  channelIds: readonly string[];
  /** The whisper's current name, for a person whisper saved without one. */
  previousName?: string;
  person: boolean;
}

export type WhisperSave = { name: string; channelIds: string[] } | { error: 'pickChannel' };

/** The save of a draft; the chosen channels are taken in the order of `channels`, unknown ids dropped. */
export function whisperSave(
  draft: WhisperDraft,
  channels: readonly { id: string; name: string }[],
): WhisperSave {
  const typed = draft.name.trim();
  if (draft.person) return { name: typed || draft.previousName || '', channelIds: [] };
  const chosen = channels.filter((channel) => draft.channelIds.includes(channel.id));
  if (chosen.length === 0) return { error: 'pickChannel' };
  return {
    name: typed || chosen.map((channel) => channel.name).join(' + '),
    channelIds: chosen.map((channel) => channel.id),
  };
}
