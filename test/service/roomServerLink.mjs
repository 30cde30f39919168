// What the service holds of a room server started beside it: the address and keys its tokens are signed for,
// and the removal of a participant, as LiveKit's room service API gives a service. A member the service
// removes leaves the room at once, whatever their client does with the message that tells them.
import { DisconnectReason } from '@livekit/protocol';

/**
 * `state.roomServer` for the room server that `current` answers (asked at each use, as a suite may start
 * the server again at the same address) with `keys`, its API key and secret.
 */
export const roomServerLink = (keys, current) => ({
  ...keys,
  url: current().url,
  removeParticipant: (room, identity) =>
    current().rooms.get(room)?.participants.get(identity)?.kick(DisconnectReason.PARTICIPANT_REMOVED),
});
