// @vitest-environment node
// The one viewer connection over an in-page memory room: reference counts per member, subscriptions only for
// wanted bodycams, and the connection's life.
import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryJournal, memoryRooms, type MemoryRoom } from '../voice/rooms/memoryRoom';
import { createBodycamViewer, type BodycamViewer } from './bodycamViewer';

let viewer: BodycamViewer;
let dispose: () => void;
let canView: boolean;
let tokens: number;
let tokenFails: boolean;
const track = (id: string) => ({ id, kind: 'video' }) as MediaStreamTrack;
const settle = async () => {
  for (let pass = 0; pass < 10; pass++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
};
const room = (): MemoryRoom => memoryRooms.at(-1)!;
const journal = (call: string) =>
  memoryJournal.filter((entry) => entry.call === call).map((entry) => entry.value ?? '');

beforeEach(() => {
  memoryRooms.length = 0;
  memoryJournal.length = 0;
  canView = true;
  tokens = 0;
  tokenFails = false;
  createRoot((end) => {
    dispose = end;
    viewer = createBodycamViewer({
      canView: () => canView,
      viewToken: async () => {
        tokens += 1;
        if (tokenFails) throw new Error('bodycam token failed: 503');
        return { token: 'secret-view-token', url: 'memory:bodycam' };
      },
    });
  });
});

afterEach(() => {
  viewer.dispose();
  dispose();
  vi.restoreAllMocks();
});

describe('viewing', () => {
  it('three tiles of one member and one of another share one connection; the last release leaves', async () => {
    ['a', 'a', 'a', 'b'].forEach((identity) => viewer.acquireView(identity));
    await settle();
    expect([memoryRooms.length, tokens, room().autoSubscribe()]).toEqual([1, 1, false]);
    room().addRemoteScreenShare('a', track('a-video'));
    room().addRemoteScreenShare('b', track('b-video'));
    room().addRemoteScreenShare('c', track('c-video'));
    expect(room().subscribedScreenShares()).toEqual(['a', 'b']);
    expect(viewer.videoTrackFor('a')?.mediaStreamTrack.id).toBe('a-video');
    expect(viewer.videoTrackFor('c')).toBeUndefined();

    viewer.releaseView('a');
    viewer.releaseView('a');
    expect(room().subscribedScreenShares()).toEqual(['a', 'b']);
    viewer.releaseView('a');
    expect(room().subscribedScreenShares()).toEqual(['b']);
    expect(viewer.videoTrackFor('a')).toBeUndefined();
    viewer.releaseView('b');
    expect(room().state()).toBe('disconnected');
    expect(viewer.videoTrackFor('b')).toBeUndefined();
    expect(memoryRooms).toHaveLength(1);
  });

  it('a member who publishes later, or joins later, is subscribed only when wanted', async () => {
    viewer.acquireView('a');
    await settle();
    room().addParticipant('a');
    room().addRemoteScreenShare('a', track('a-video'));
    room().addRemoteScreenShare('z', track('z-video'));
    expect(journal('setScreenShareSubscribed')).toEqual(['a on', 'a on', 'a on']);
    expect(room().subscribedScreenShares()).toEqual(['a']);
  });

  it('without the right to view never connects', async () => {
    canView = false;
    viewer.acquireView('a');
    await settle();
    expect([memoryRooms.length, tokens]).toEqual([0, 0]);
  });

  it('a release during the connection leaves at once after it; a failed connection is logged and retried by the next tile', async () => {
    viewer.acquireView('a');
    viewer.releaseView('a');
    await settle();
    expect(room().state()).toBe('disconnected');

    const warnings: string[] = [];
    vi.spyOn(console, 'warn').mockImplementation((...parts) => void warnings.push(parts.join(' ')));
    tokenFails = true;
    viewer.acquireView('b');
    await settle();
    expect(warnings).toEqual(['bodycam viewer connect failed: bodycam token failed: 503']);
    tokenFails = false;
    viewer.releaseView('b');
    viewer.acquireView('b');
    await settle();
    expect(room().state()).toBe('connected');
  });

  it('a dropped connection forgets its videos, and the next tile connects again', async () => {
    viewer.acquireView('a');
    await settle();
    room().addRemoteScreenShare('a', track('a-video'));
    room().dropConnection();
    expect(viewer.videoTrackFor('a')).toBeUndefined();
    viewer.acquireView('b');
    await settle();
    expect(memoryRooms).toHaveLength(2);
    expect(journal('setScreenShareSubscribed').slice(-2)).toEqual(['a on', 'b on']);
  });
});
