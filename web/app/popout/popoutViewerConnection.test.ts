// @vitest-environment node
// The pop-out's viewer connection over in-page memory rooms whose connections the test records, on fake timers.
import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryRoom, memoryRooms, type MemoryRoom } from '../../voice/rooms/memoryRoom';
import { popoutViewerConnection, type PopoutViewerConnection } from './popoutViewerConnection';

const connections: string[] = [];
vi.mock('../../voice/rooms/RoomAdapter', async (original) => ({
  ...(await original<typeof import('../../voice/rooms/RoomAdapter')>()),
  createRoomFor: async () => {
    const room = createMemoryRoom();
    const connect = room.connect.bind(room);
    room.connect = async (url, token, options) => {
      connections.push(token);
      if (token === 'refused') throw new Error('401 for ' + token);
      return connect(url, token, options);
    };
    return room;
  },
}));

let connection: PopoutViewerConnection;
let failures: number;
let dispose: () => void;
const room = (): MemoryRoom => memoryRooms.at(-1)!;
const track = (id: string) => ({ id, kind: 'video' }) as MediaStreamTrack;
const settle = async () => {
  for (let pass = 0; pass < 20; pass++) await Promise.resolve();
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  memoryRooms.length = 0;
  connections.length = 0;
  failures = 0;
  createRoot((end) => {
    dispose = end;
    connection = popoutViewerConnection(
      () => true,
      () => (failures += 1),
    );
  });
});

afterEach(() => {
  connection.teardown();
  dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('popoutViewerConnection', () => {
  it('waits for credentials, then two tiles of one member share one subscription', async () => {
    connection.acquireView('a');
    connection.acquireView('a');
    await vi.advanceTimersByTimeAsync(5000);
    expect(memoryRooms).toHaveLength(0);
    connection.setCredentials('first', 'memory:bodycam');
    await settle();
    expect([memoryRooms.length, connections, room().autoSubscribe()]).toEqual([1, ['first'], false]);
    room().addRemoteScreenShare('a', track('a-video'));
    room().addRemoteScreenShare('b', track('b-video'));
    expect(room().subscribedScreenShares()).toEqual(['a']);
    expect(connection.videoTrackFor('a')?.mediaStreamTrack.id).toBe('a-video');
    connection.releaseView('a');
    expect(connection.videoTrackFor('a')?.mediaStreamTrack.id).toBe('a-video');
    expect(room().state()).toBe('connected');
  });

  it('leaves 3000 ms after the last release, and a tile reopened meanwhile keeps the room', async () => {
    connection.setCredentials('first', 'memory:bodycam');
    connection.acquireView('a');
    await settle();
    connection.releaseView('a');
    await vi.advanceTimersByTimeAsync(2900);
    connection.acquireView('a');
    await vi.advanceTimersByTimeAsync(5000);
    expect([memoryRooms.length, room().state(), room().subscribedScreenShares()]).toEqual([
      1,
      'connected',
      [],
    ]);
    room().addRemoteScreenShare('a', track('a-video'));
    expect(room().subscribedScreenShares()).toEqual(['a']);

    connection.releaseView('a');
    await vi.advanceTimersByTimeAsync(2999);
    expect(room().state()).toBe('connected');
    await vi.advanceTimersByTimeAsync(1);
    expect(room().state()).toBe('disconnected');
    expect(connection.videoTrackFor('a')).toBeUndefined();
  });

  it('connects with the newest credentials; a refused connection is reported and the next acquire retries', async () => {
    connection.setCredentials('refused', 'memory:bodycam');
    connection.acquireView('a');
    await settle();
    expect([connections, failures]).toEqual([['refused'], 1]);
    connection.setCredentials('renewed', 'memory:bodycam');
    await settle();
    expect(connections).toEqual(['refused', 'renewed']);
    expect(room().state()).toBe('connected');

    connection.releaseView('a');
    await vi.advanceTimersByTimeAsync(3000);
    connection.setCredentials('renewed', 'memory:bodycam');
    connection.setCredentials('latest', 'memory:bodycam');
    await settle();
    expect(connections).toHaveLength(2);
    connection.acquireView('b');
    await settle();
    expect(connections).toEqual(['refused', 'renewed', 'latest']);
    expect(console.warn).toHaveBeenCalledWith('pop-out bodycam connect failed:', '401 for [token]');
  });

  it('connects when the credentials come while the first tile is still finding none', async () => {
    connection.acquireView('a');
    connection.setCredentials('first', 'memory:bodycam');
    await settle();
    expect(connections).toEqual(['first']);
    expect(room().state()).toBe('connected');
  });

  it('leaves at once when torn down', async () => {
    connection.setCredentials('first', 'memory:bodycam');
    connection.acquireView('a');
    await settle();
    connection.teardown();
    expect(room().state()).toBe('disconnected');
  });
});
