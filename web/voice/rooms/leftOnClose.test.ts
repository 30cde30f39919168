// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { resetCloseHoldForTests, windowClosingEvent } from '../../shell/closeHold';
import { createFakeBus } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import type { RoomAdapter, RoomEvent } from './RoomAdapter';
import { leftOnClose } from './leftOnClose';

afterEach(() => {
  setShellForTests(undefined);
  resetCloseHoldForTests();
});

// A room that notes its calls into `journal`; its leave takes a turn of the event loop, as a leave request does.
function notingRoom(name: string, journal: string[]) {
  const handlers = new Set<(event: RoomEvent) => void>();
  const room = {
    connect: async () => void journal.push(name + ' joined'),
    disconnect: async () => {
      await new Promise((resolve) => setTimeout(resolve, 5));
      journal.push(name + ' left');
    },
    onEvent: (handler: (event: RoomEvent) => void) => {
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
  };
  const drop = () => handlers.forEach((handler) => handler({ kind: 'disconnected' }));
  return { room: leftOnClose(room as unknown as RoomAdapter), drop };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 20));

describe('rooms left as the window closes', () => {
  it('leaves every room still joined, then releases the window; rooms left before are left alone', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('popout-bodycams'));
    const journal: string[] = [];
    const release = bus.handlers.get('plugin:window|release_close')!;
    bus.handle('plugin:window|release_close', (args, call) => {
      journal.push('released ' + call.window);
      return release(args, call);
    });
    const viewer = notingRoom('viewer', journal);
    const earlier = notingRoom('earlier', journal);
    const dropped = notingRoom('dropped', journal);
    notingRoom('never', journal);
    for (const { room } of [viewer, earlier, dropped]) await room.connect('ws://rooms', 'token');
    await earlier.room.disconnect();
    dropped.drop();
    await settle();
    const held = bus.calls.filter((call) => call.command === 'plugin:window|hold_close');
    expect(held).toEqual([{ command: 'plugin:window|hold_close', args: { value: true }, window: 'popout-bodycams' }]);
    journal.length = 0;

    bus.hostEmit(windowClosingEvent, null, 'popout-bodycams');
    await settle();
    expect(journal).toEqual(['viewer left', 'released popout-bodycams']);
  });
});
