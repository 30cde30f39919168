// Every room this page is in is left, with the room's own leave request, before the page's window goes: a
// room server keeps a member whose connection just drops for as long as it takes to notice.
import { endBeforeClose } from '../../shell/closeHold';
import type { RoomAdapter } from './roomTypes';

const joined = new Set<RoomAdapter>();
let holding = false;

const leaveEvery = () =>
  Promise.allSettled(
    [...joined].map((room) => {
      joined.delete(room);
      return room.disconnect();
    }),
  );

/** Makes `room` one this page leaves as its window closes, from its connect until it is left. */
export function leftOnClose(room: RoomAdapter): RoomAdapter {
  if (!holding) {
    holding = true;
    endBeforeClose(leaveEvery);
  }
  const { connect, disconnect } = room;
  room.connect = (url, token, options) => {
    joined.add(room);
    return connect(url, token, options);
  };
  room.disconnect = () => {
    joined.delete(room);
    return disconnect();
  };
  room.onEvent((event) => {
    if (event.kind === 'disconnected') joined.delete(room);
  });
  return room;
}
