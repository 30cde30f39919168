// The player: the clip through the asset protocol, marks on the seek bar, keys, and the way into the editor.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { ClipPlayer, editWindowAt, markJump } from './ClipPlayer';
import { clipEntry } from './libraryFixtures';

describe('markJump', () => {
  const marks = [10, 20, 0.4];
  it.each([
    ['next from the start', 0, 1, 9],
    ['next from where the last jump landed', 9, 1, 19],
    ['next just before a landing point', 8.8, 1, 19],
    ['next after the last mark', 19, 1, undefined],
    ['previous from past a landing point', 19.5, -1, 19],
    ['previous from just after a landing point', 19.2, -1, 9],
    ['previous to a mark under a second from the start', 9, -1, 0],
    ['previous from the start', 0, -1, undefined],
  ])('%s', (_, current, direction, landing) =>
    expect(markJump(marks, current, direction as -1 | 1)).toBe(landing),
  );
});

describe('editWindowAt', () => {
  it.each([
    [18 * 60, 20 * 60, { start: 15 * 60, end: 20 * 60 }],
    [60, 20 * 60, { start: 60, end: 360 }],
    [100, 250, { start: 0, end: 250 }],
    [400, 500, { start: 200, end: 500 }],
  ])('at %d s of %d s', (current, length, window) => expect(editWindowAt(current, length)).toEqual(window));
});

describe('player', () => {
  let play: MockInstance<HTMLMediaElement['play']>;
  beforeEach(() => {
    setShellForTests(createFakeShell());
    play = vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
      Object.defineProperty(this, 'paused', { value: false, configurable: true });
      this.dispatchEvent(new Event('play'));
      return Promise.resolve();
    });
    vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(function (this: HTMLMediaElement) {
      Object.defineProperty(this, 'paused', { value: true, configurable: true });
      this.dispatchEvent(new Event('pause'));
    });
  });
  afterEach(() => {
    cleanup();
    setShellForTests(undefined);
    vi.restoreAllMocks();
  });

  function showPlayer(meta: unknown, length: number, onEdit = vi.fn()) {
    const clip = clipEntry('clip.mp4', { meta });
    renderInApp(() => <ClipPlayer clip={clip} onEdit={onEdit} />);
    const video = document.querySelector('video')!;
    Object.defineProperty(video, 'duration', { value: length, configurable: true });
    fireEvent.durationChange(video);
    return { video, onEdit };
  }

  it('plays the clip from its asset address and seeks to marks, one second ahead of them', () => {
    const { video } = showPlayer({ markers: [{ t: 20 }, { t: 10 }] }, 60);
    expect(video.getAttribute('src')).toBe('asset://localhost/' + encodeURIComponent('/clips/clip.mp4'));
    expect(video.autoplay).toBe(true);
    expect(screen.getByText('Marked moments: 2')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Marked at 0:20' }));
    expect(video.currentTime).toBe(19);
    fireEvent.click(screen.getByRole('button', { name: 'Previous mark' }));
    expect(video.currentTime).toBe(9);
    fireEvent.click(screen.getByRole('button', { name: 'Next mark' }));
    expect(video.currentTime).toBe(19);
    expect(screen.getByRole('slider')).toHaveAttribute('aria-valuenow', '19');
    expect(screen.getByText('0:19 / 1:00')).toBeInTheDocument();
  });

  it('shows no marks for a sidecar without them', () => {
    showPlayer({ markers: [1, 2] }, 60);
    expect(screen.queryByRole('button', { name: /Marked at/ })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Next mark' })).toBeNull();
  });

  it('plays and pauses with Space and jumps 5 s with the arrows, within the clip', () => {
    const { video } = showPlayer(null, 12);
    Object.defineProperty(video, 'paused', { value: true, configurable: true });
    fireEvent.keyDown(window, { key: ' ' });
    expect(play).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Pause' })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: ' ' });
    expect(screen.getByRole('button', { name: 'Play' })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(video.currentTime).toBe(12);
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(video.currentTime).toBe(7);
  });

  it('opens a short clip in the editor on its default window, without the long-clip hint', () => {
    const { onEdit } = showPlayer(null, 300);
    expect(screen.queryByText(/5 minutes at a time/)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(onEdit).toHaveBeenCalledWith(undefined);
  });
});
