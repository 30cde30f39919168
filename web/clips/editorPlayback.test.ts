// @vitest-environment node
// Live playback over a recording audio context, a stand-in video element and animation frames the test runs.
import { createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditDocument } from './editDocument';
import { segment, testEdit } from './editFixtures';
import { createPlayback, type Playback } from './editorPlayback';
import { FakeAudioContext, type FakeGain } from './fakeAudioContext';

let frames: FrameRequestCallback[];
let context: FakeAudioContext & { resume: () => Promise<void> };
let video: { currentTime: number; playbackRate: number; play: () => Promise<void>; pause: () => void };
let playback: Playback;
let playhead: () => number;
let setEdit: (edit: EditDocument) => void;
let dispose: () => void;

const runFrame = () => {
  const due = frames;
  frames = [];
  for (const callback of due) callback(0);
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => (frames = []));
  context = Object.assign(new FakeAudioContext(10), { resume: async () => {} });
  video = { currentTime: 0, playbackRate: 1, play: vi.fn(async () => {}), pause: vi.fn() };
  createRoot((done) => {
    dispose = done;
    const [edit, changeEdit] = createSignal(
      testEdit({ segments: [segment(0, 4), segment(4, 8, { speed: 2 })] }),
    );
    setEdit = changeEdit;
    const [at, setAt] = createSignal(0);
    playhead = at;
    playback = createPlayback({
      context: context as unknown as AudioContext,
      video: () => video as unknown as HTMLVideoElement,
      document: edit,
      audio: () => ({ tracks: [{ duration: 300 } as AudioBuffer], extra: new Map() }),
      playhead: at,
      setPlayhead: setAt,
    });
  });
});

afterEach(() => {
  dispose();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const played = () => context.played();

describe('playback', () => {
  it('schedules the sound 0.08 s ahead and moves the playhead by the context clock', () => {
    playback.play();
    expect(played()[0]).toMatchObject({ when: 10.08, offset: 0 });
    context.currentTime = 11.08;
    runFrame();
    expect(playhead()).toBeCloseTo(1);
    expect(video.playbackRate).toBe(1);
  });

  it('plays a fast segment at its rate and moves the video back when it drifts', () => {
    playback.seek(4.5);
    playback.play();
    expect(video.playbackRate).toBe(2);
    expect(video.currentTime).toBe(5);
    video.currentTime = 5.2;
    context.currentTime = 10.08 + 0.1;
    runFrame();
    expect(video.currentTime).toBe(5.2);
    video.currentTime = 5.6;
    runFrame();
    expect(video.currentTime).toBeCloseTo(5.2);
  });

  it('stops at the end with the playhead there, and starts from 0 when played there', () => {
    playback.play();
    context.currentTime = 30;
    runFrame();
    expect(playback.playing()).toBe(false);
    expect(playhead()).toBe(6);
    expect(video.pause).toHaveBeenCalled();
    playback.play();
    expect(playhead()).toBe(0);
  });

  it('starts again 150 ms after timing changes while playing, and not while paused', () => {
    playback.restartSoon();
    vi.advanceTimersByTime(200);
    expect(playback.playing()).toBe(false);
    playback.play();
    const scheduled = played().length;
    playback.restartSoon();
    vi.advanceTimersByTime(100);
    playback.restartSoon();
    vi.advanceTimersByTime(149);
    expect(played()).toHaveLength(scheduled);
    vi.advanceTimersByTime(1);
    expect(played().length).toBeGreaterThan(scheduled);
  });

  it('puts gain and mute changes on the running sound', () => {
    playback.play();
    const gain = played()[0].through as FakeGain;
    setEdit(testEdit({ tracks: [{ index: 0, role: 'audio', gain: 0.5, muted: false }] }));
    playback.applyGains();
    expect(gain.gain.value).toBe(0.5);
    setEdit(testEdit({ tracks: [{ index: 0, role: 'audio', gain: 0.5, muted: true }] }));
    playback.applyGains();
    expect(gain.gain.value).toBe(0);
  });
});
