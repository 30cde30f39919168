// What the profile form sends: a locked name is left out so staff's name stays, and an edit sends the
// optional fields even when cleared, so the service forgets them, while a create leaves empty ones out.
import type { CharacterProfile, ProfileFields } from '../../foundation/api/profilesClient';

export interface ProfileDraft {
  name: string;
  title: string;
  occupation: string;
  bio: string;
  defaultChannelId: string;
}

export const emptyDraft = (): ProfileDraft => ({
  name: '',
  title: '',
  occupation: '',
  bio: '',
  defaultChannelId: '',
});

export const draftOf = (profile: CharacterProfile): ProfileDraft => ({
  name: profile.name,
  title: profile.title ?? '',
  occupation: profile.occupation,
  bio: profile.bio ?? '',
  defaultChannelId: profile.defaultChannelId ?? '',
});

/** Both required fields hold more than blanks. */
export const draftComplete = (draft: ProfileDraft) =>
  draft.name.trim() !== '' && draft.occupation.trim() !== '';

export function fieldsToSend(draft: ProfileDraft, edited: CharacterProfile | null): ProfileFields {
  const fields: ProfileFields = {
    occupation: draft.occupation,
    defaultChannelId: draft.defaultChannelId || null,
  };
  if (!edited?.nameLocked) fields.name = draft.name;
  const title = draft.title.trim();
  if (title !== '' || edited) fields.title = title === '' ? null : title;
  if (draft.bio !== '' || edited) fields.bio = draft.bio;
  return fields;
}
