// The member's preferences record kept by the service (GET and PUT /api/preferences): a PUT changes the
// fields it names and answers the whole record. `allowDms` says whether other members may send the member
// direct messages; `whisperBlocks` lists the members whose whispers the member refuses; the service itself
// drops their whispers (routes/whisper.mjs).
import { bad } from './replies.mjs';

const isTextList = (value) => Array.isArray(value) && value.every((item) => typeof item === 'string');

/** The member's preferences: direct messages allowed and nobody blocked until the member stores otherwise. */
export const preferencesOf = (state, userId) => ({
  allowDms: true,
  whisperBlocks: [],
  ...(state.preferences ??= new Map()).get(userId),
});

export const routes = [
  {
    method: 'GET',
    path: '/api/preferences',
    signedIn: true,
    handle: ({ state, member }) => preferencesOf(state, member.id),
  },
  {
    method: 'PUT',
    path: '/api/preferences',
    signedIn: true,
    handle: ({ state, member, body }) => {
      if (body === null || typeof body !== 'object' || Array.isArray(body))
        return bad('the body is not an object');
      if ('whisperBlocks' in body && !isTextList(body.whisperBlocks))
        return bad('whisperBlocks is not a list of ids');
      if ('allowDms' in body && typeof body.allowDms !== 'boolean') return bad('allowDms is not true or false');
      const next = { ...preferencesOf(state, member.id), ...body };
      state.preferences.set(member.id, next);
      return next;
    },
  },
];
