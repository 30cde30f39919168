// The voice rooms as the rest of the page uses them: what a room offers (./roomTypes) and the opening of the
// room kind that serves a url.
import { leftOnClose } from './leftOnClose';
import type { RoomAdapter } from './roomTypes';

export {
  DUPLICATE_IDENTITY,
  type RemoteAudio,
  type RemoteVideo,
  type RoomAdapter,
  type RoomEvent,
} from './roomTypes';

/**
 * Opens the room kind that serves `url`: the in-page memory room for "memory:", LiveKit otherwise. The page
 * leaves it as its window closes.
 */
export async function createRoomFor(url: string): Promise<RoomAdapter> {
  if (url.startsWith('memory:')) {
    const { createMemoryRoom } = await import('./memoryRoom');
    return leftOnClose(createMemoryRoom());
  }
  const { createLivekitRoom } = await import('./livekitRoom');
  return leftOnClose(createLivekitRoom());
}
