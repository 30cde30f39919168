// Tiles over the page's one viewer connection, played by an in-page memory room: their view references, the
// connection's life, and what a tile shows before, while and after its picture plays.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { createSignal, For } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { memoryJournal, memoryRooms, type MemoryRoom } from '../voice/rooms/memoryRoom';
import type { BodycamContextValue } from './BodycamProvider';
import { createBodycamViewer, type BodycamViewer } from './bodycamViewer';
import { BodycamTile } from './BodycamTile';

const context = vi.hoisted(() => ({ value: null as unknown }));
vi.mock('./BodycamProvider', () => ({ useBodycam: () => context.value }));

// jsdom has no media streams: the element keeps the stream object it is given.
class PageStream {
  constructor(readonly tracks: MediaStreamTrack[]) {}
}

let viewer: BodycamViewer;
let tokens: number;
const track = (id: string) => ({ id, kind: 'video' }) as MediaStreamTrack;
const room = (): MemoryRoom => memoryRooms.at(-1)!;
const settle = async () => {
  for (let pass = 0; pass < 10; pass++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
};
const videoOf = (tile: Element) => tile.querySelector('video') as HTMLVideoElement;
const playing = (video: HTMLVideoElement) =>
  (video.srcObject as unknown as PageStream | null)?.tracks.map((shown) => shown.id) ?? [];

beforeEach(() => {
  vi.stubGlobal('MediaStream', PageStream);
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
  memoryRooms.length = 0;
  memoryJournal.length = 0;
  tokens = 0;
  viewer = createBodycamViewer({
    canView: () => true,
    viewToken: async () => {
      tokens += 1;
      return { token: 'view-token', url: 'memory:bodycam' };
    },
  });
  context.value = {
    acquireView: viewer.acquireView,
    releaseView: viewer.releaseView,
    videoTrackFor: viewer.videoTrackFor,
  } satisfies Partial<BodycamContextValue>;
});

afterEach(() => {
  cleanup();
  viewer.dispose();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** Tiles for the members in `initial`, one per entry; the answered setter changes the list. */
function renderTiles(initial: string[]) {
  const [members, setMembers] = createSignal(initial);
  renderInApp(() => <For each={members()}>{(userId) => <BodycamTile userId={userId} name={userId} />}</For>);
  const tiles = () => [...document.querySelectorAll('[data-bodycam-tile]')];
  return { setMembers, tiles };
}

describe('view references', () => {
  it('tiles of one member share its track; one connection serves every tile and ends with the last', async () => {
    const { setMembers, tiles } = renderTiles(['a', 'a', 'a', 'b']);
    await settle();
    expect([memoryRooms.length, tokens]).toEqual([1, 1]);
    room().addRemoteScreenShare('a', track('a-video'));
    room().addRemoteScreenShare('b', track('b-video'));
    expect(tiles().map((tile) => playing(videoOf(tile)))).toEqual([
      ['a-video'],
      ['a-video'],
      ['a-video'],
      ['b-video'],
    ]);

    // Closing one of a member's tiles (a grid tile beside the map card's) keeps the others playing.
    setMembers(['a', 'a', 'b']);
    expect(tiles().map((tile) => playing(videoOf(tile)))).toEqual([['a-video'], ['a-video'], ['b-video']]);
    expect(room().subscribedScreenShares()).toEqual(['a', 'b']);

    setMembers(['b']);
    expect(room().subscribedScreenShares()).toEqual(['b']);
    expect(room().state()).toBe('connected');
    setMembers([]);
    expect(room().state()).toBe('disconnected');
    expect(memoryRooms).toHaveLength(1);
  });

  it('a tile that changes member gives up the old view and takes the new one', async () => {
    const [member, setMember] = createSignal('a');
    renderInApp(() => <BodycamTile userId={member()} name="Ana" />);
    await settle();
    room().addRemoteScreenShare('a', track('a-video'));
    room().addRemoteScreenShare('b', track('b-video'));
    const video = document.querySelector('video')!;
    expect(playing(video)).toEqual(['a-video']);
    setMember('b');
    expect(room().subscribedScreenShares()).toEqual(['b']);
    expect(playing(video)).toEqual(['b-video']);
    // The connection went on throughout.
    expect([memoryRooms.length, room().state()]).toEqual([1, 'connected']);
  });
});

describe('what a tile shows', () => {
  it('connecting without a track, no signal until the picture plays, the overlay once it does', async () => {
    renderTiles(['a']);
    await settle();
    expect(screen.getByText('Connecting…')).toBeInTheDocument();
    expect(document.querySelector('[data-bodycam-hud]')).toBeNull();

    room().addRemoteScreenShare('a', track('a-video'));
    const video = document.querySelector('video')!;
    expect([video.autoplay, video.muted, video.hasAttribute('playsinline')]).toEqual([true, true, true]);
    expect(screen.getByText('No signal')).toBeInTheDocument();
    // Data without a picture size is not a picture yet.
    fireEvent(video, new Event('loadeddata'));
    expect(screen.getByText('No signal')).toBeInTheDocument();

    Object.defineProperty(video, 'videoWidth', { configurable: true, value: 640 });
    fireEvent(video, new Event('loadeddata'));
    expect(screen.queryByText('No signal')).toBeNull();
    expect(document.querySelector('[data-hud-name]')?.textContent).toBe('A');

    fireEvent(video, new Event('emptied'));
    expect(screen.getByText('No signal')).toBeInTheDocument();

    // The member stops sharing: the tile waits for a track again.
    room().removeRemoteScreenShare('a');
    expect(screen.getByText('Connecting…')).toBeInTheDocument();
  });

  it.each([
    { props: {}, muted: true, overlay: true },
    { props: { muted: false, overlay: false }, muted: false, overlay: false },
  ])('sound and overlay follow the properties: $props', async ({ props, muted, overlay }) => {
    renderInApp(() => <BodycamTile userId="a" name="Ana" {...props} />);
    await settle();
    room().addRemoteScreenShare('a', track('a-video'));
    const video = document.querySelector('video')!;
    Object.defineProperty(video, 'videoWidth', { configurable: true, value: 640 });
    fireEvent(video, new Event('loadeddata'));
    expect(video.muted).toBe(muted);
    expect(document.querySelector('[data-bodycam-hud]') !== null).toBe(overlay);
  });
});
