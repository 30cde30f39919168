// The timeline over an editor store: zooming with the wheel, the marks and blocks it draws for cuts, bleeps
// and music, drags and the add buttons.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import type { EditDocument } from './editDocument';
import { segment, testEdit } from './editFixtures';
import { EditorTimeline, type EditorTimelineProps } from './EditorTimeline';
import type { EditSelection } from './editOperations';
import { createEditorStore } from './editorStore';
import { totalLength } from './editTimeline';
import type { Filmstrip } from './filmstrip';

const idleFilmstrip: Filmstrip = { request: () => {}, tile: () => undefined, dispose: () => {} };

/** A stand-in for a decoded sound: `seconds` long at 1 kHz, with its first channel as given. */
const sound = (seconds: number, samples = new Float32Array(seconds * 1000)) =>
  ({
    duration: seconds,
    sampleRate: 1000,
    numberOfChannels: 1,
    getChannelData: () => samples,
  }) as unknown as AudioBuffer;

function showTimeline(edit: EditDocument, more: Partial<EditorTimelineProps> = {}) {
  const store = createEditorStore(edit, async () => {});
  const calls = {
    seek: vi.fn(),
    begin: vi.fn(store.beginDrag),
    change: vi.fn(store.change),
    end: vi.fn(store.endDrag),
    addMusic: vi.fn(),
    addCensor: vi.fn(),
    addBleep: vi.fn(),
  };
  const [selection, setSelection] = createSignal<EditSelection>();
  renderInApp(() => (
    <EditorTimeline
      document={store.document}
      audio={{ tracks: [sound(300)], extra: new Map() }}
      filmstrip={idleFilmstrip}
      aspect={16 / 9}
      playhead={0}
      total={totalLength(store.document.segments)}
      playing={false}
      markers={[]}
      selection={selection()}
      onSeek={calls.seek}
      onSelect={setSelection}
      onBegin={calls.begin}
      onChange={calls.change}
      onEnd={calls.end}
      onAddMusic={calls.addMusic}
      onAddCensor={calls.addCensor}
      onAddBleep={calls.addBleep}
      {...more}
    />
  ));
  return { store, calls, selection };
}

afterEach(cleanup);

const all = (role: string) => [...document.querySelectorAll(`[data-role="${role}"]`)] as HTMLElement[];
const scale = () => Number(document.querySelector<HTMLElement>('[data-role="timeline"]')!.dataset.scale);
const lanes = () => document.querySelector<HTMLElement>('[data-role="timeline-lanes"]')!;
const wheel = (deltaY: number, init: WheelEventInit = { ctrlKey: true }) =>
  fireEvent.wheel(lanes(), { deltaY, clientX: 300, ...init });
const widthOf = (element: HTMLElement) => parseFloat(element.style.width);

describe('zooming with the wheel', () => {
  // 78 s in the first 800 px: fit is 10 px/s.
  const edit = testEdit({ segments: [segment(0, 78)] });

  it('Ctrl or Cmd with the wheel zooms between the whole edit and 400 px/s', () => {
    showTimeline(edit);
    expect(scale()).toBe(10);
    wheel(-100);
    expect(scale()).toBeCloseTo(12.5, 9);
    wheel(-100, { metaKey: true });
    expect(scale()).toBeCloseTo(15.625, 9);
    for (let n = 0; n < 40; n++) wheel(-100);
    expect(scale()).toBe(400);
    for (let n = 0; n < 40; n++) wheel(100);
    expect(scale()).toBe(10);
  });

  it('leaves the wheel alone without Ctrl', () => {
    showTimeline(edit);
    const unhandled = wheel(-100, {});
    expect(unhandled).toBe(true);
    expect(scale()).toBe(10);
  });

  it('the buttons zoom in and out, and back to fit', () => {
    showTimeline(edit);
    fireEvent.click(screen.getByRole('button', { name: 'Zoom in' }));
    expect(scale()).toBeCloseTo(15, 9);
    fireEvent.click(screen.getByRole('button', { name: 'Zoom in' }));
    fireEvent.click(screen.getByRole('button', { name: 'Zoom out' }));
    expect(scale()).toBeCloseTo(14.85, 9);
    fireEvent.click(screen.getByRole('button', { name: 'Fit the whole edit' }));
    expect(scale()).toBe(10);
  });
});

describe('following the playhead', () => {
  it('while playing, moves the view to put a playhead near the right edge at a quarter of the width', () => {
    const [state, setState] = createSignal({ playing: false, playhead: 0 });
    showTimeline(testEdit({ segments: [segment(0, 78)] }), {
      get playing() {
        return state().playing;
      },
      get playhead() {
        return state().playhead;
      },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Zoom in' }));
    fireEvent.click(screen.getByRole('button', { name: 'Zoom in' }));
    expect(scale()).toBeCloseTo(22.5, 9);
    // 22.5 px/s: 40 s is at 910 px, beyond 800 - 40 px.
    setState({ playing: false, playhead: 40 });
    expect(lanes().scrollLeft).toBe(0);
    setState({ playing: true, playhead: 30 });
    expect(lanes().scrollLeft).toBe(0);
    setState({ playing: true, playhead: 40 });
    expect(lanes().scrollLeft).toBeCloseTo(910 - 200, 9);
  });
});

describe('what the rows show', () => {
  it.each([
    ['a cut that removes the middle shows a scissors mark', [segment(0, 10), segment(20, 30)], 1],
    ['a split without removal shows none', [segment(0, 10), segment(10, 30)], 0],
    ['pieces 0.02 s apart count as continuing', [segment(0, 10), segment(10.02, 30)], 0],
    ['a piece played again shows one', [segment(0, 10), segment(0, 10)], 1],
  ])('%s', (_, segments, marks) => {
    showTimeline(testEdit({ segments }));
    expect(all('segment')).toHaveLength(2);
    expect(all('cut')).toHaveLength(marks);
    if (marks) expect(all('cut')[0].title).toBe('Cut here');
  });

  it('draws a bleep that spans a cut as two blocks, with its grips on the outer ends', () => {
    const ranges = [{ id: 'r1', kind: 'bleep' as const, start: 8, end: 22 }];
    showTimeline(testEdit({ segments: [segment(0, 10), segment(20, 30)], ranges }));
    const blocks = all('range-block');
    expect(blocks).toHaveLength(2);
    // 20 s in 780 px: 39 px/s; the bleep plays 8-10 and 10-12 in output time.
    expect(blocks.map((block) => parseFloat(block.style.left))).toEqual([10 + 8 * 39, 10 + 10 * 39]);
    expect(blocks.map((block) => block.textContent)).toEqual(['Bleep', 'Bleep']);
    expect(blocks[0].querySelector('[data-role="edge-start"]')).not.toBeNull();
    expect(blocks[0].querySelector('[data-role="edge-end"]')).toBeNull();
    expect(blocks[1].querySelector('[data-role="edge-end"]')).not.toBeNull();
  });

  it('draws music that is not loaded dimmed and 10 s long, and loaded music as long as it plays', () => {
    const music = (id: string, token: string) => ({
      id,
      token,
      name: id,
      size: 1,
      offset: 2,
      trimStart: 1,
      gain: 0.6,
    });
    showTimeline(
      testEdit({ segments: [segment(0, 78)], extra: [music('lost', 'import:1'), music('kept', 'import:2')] }),
      {
        audio: { tracks: [null], extra: new Map([['import:2', sound(5)]]) },
      },
    );
    const [lost, kept] = all('music-block');
    expect(widthOf(lost)).toBe(100);
    expect(lost.classList.contains('opacity-50')).toBe(true);
    expect(widthOf(kept)).toBe(40);
    expect(kept.classList.contains('opacity-50')).toBe(false);
  });

  it('draws a track muted or not with its waveform, and a missing sound without one', () => {
    const samples = new Float32Array(10_000);
    samples[5000] = 1;
    showTimeline(
      testEdit({
        segments: [segment(0, 10)],
        tracks: [
          { index: 0, role: 'mic', gain: 1.5, muted: true },
          { index: 1, role: 'desktop', gain: 1, muted: false },
        ],
      }),
      { audio: { tracks: [sound(10, samples), null], extra: new Map() } },
    );
    const [mic, desktop] = all('wave');
    expect(mic.classList.contains('opacity-40')).toBe(true);
    // The spike at 5 s peaks in the middle column of 260 (one per 3 px of 777 px).
    const bars = mic.querySelector('path')!.getAttribute('d')!.split('M').slice(1);
    expect(bars).toHaveLength(259);
    expect(bars.filter((bar) => !bar.includes('15.50V16.50'))).toHaveLength(1);
    expect(desktop.querySelector('path')).toBeNull();
    expect(screen.getByText('150 %')).toBeTruthy();
  });

  it.each([
    ['an edit of no length', testEdit({ segments: [segment(5, 5)] })],
    [
      'a window of one frame',
      testEdit({ window: { start: 0, end: 1 / 30 }, segments: [segment(0, 1 / 30)] }),
    ],
  ])('draws %s without failing', (_, edit) => {
    showTimeline(edit, { audio: { tracks: [null], extra: new Map() } });
    expect(all('segment')).toHaveLength(1);
    expect(widthOf(all('segment')[0])).toBeGreaterThanOrEqual(3);
    expect(all('major-tick').length).toBeGreaterThan(0);
  });
});

describe('pressing and dragging', () => {
  it('a drag of music takes one undo step and moves it by the travel', () => {
    const music = { id: 'm1', token: 'import:1', name: 'song', size: 1, offset: 2, trimStart: 0, gain: 0.6 };
    const { store, calls } = showTimeline(testEdit({ segments: [segment(0, 78)], extra: [music] }));
    fireEvent.pointerDown(all('music-block')[0], { clientX: 40 });
    for (const x of [50, 60, 90]) fireEvent.pointerMove(window, { clientX: x });
    fireEvent.pointerUp(window, { clientX: 90 });
    expect(calls.begin).toHaveBeenCalledTimes(1);
    expect(calls.change).toHaveBeenCalledTimes(3);
    expect(calls.end).toHaveBeenCalledTimes(1);
    expect(store.document.extra[0].offset).toBeCloseTo(7, 9);
    store.undo();
    expect(store.document.extra[0].offset).toBe(2);
  });

  it('a press on a block without moving selects it and changes nothing', () => {
    const ranges = [{ id: 'r1', kind: 'mute' as const, start: 1, end: 2 }];
    const { calls, selection } = showTimeline(testEdit({ ranges }));
    fireEvent.pointerDown(all('range-block')[0], { clientX: 100 });
    fireEvent.pointerUp(window, { clientX: 100 });
    expect(selection()).toEqual({ kind: 'range', id: 'r1' });
    expect(calls.begin).not.toHaveBeenCalled();
    expect(calls.end).not.toHaveBeenCalled();
  });

  it("trims the selected segment's end by its handle", () => {
    const { store } = showTimeline(testEdit({ segments: [segment(0, 78)] }));
    fireEvent.pointerDown(all('segment')[0], { clientX: 200 });
    fireEvent.pointerUp(window);
    fireEvent.pointerDown(document.querySelector('[data-role="trim-end"]')!, { clientX: 790 });
    fireEvent.pointerMove(window, { clientX: 690 });
    fireEvent.pointerUp(window);
    expect(store.document.segments[0].end).toBeCloseTo(68, 9);
  });

  it('moves the playhead from the ruler and empty lanes, and to a marker', () => {
    const { calls } = showTimeline(testEdit({ segments: [segment(0, 78)] }), { markers: [12.5] });
    fireEvent.pointerDown(document.querySelector('[data-role="ruler"]')!, { clientX: 110 });
    fireEvent.pointerMove(window, { clientX: 210 });
    fireEvent.pointerUp(window);
    fireEvent.pointerDown(document.querySelector('[data-role="bleep-row"]')!, { clientX: 5000 });
    fireEvent.pointerUp(window);
    const marker = screen.getByTitle('Marked at 0:12.5');
    fireEvent.pointerDown(marker);
    fireEvent.click(marker);
    expect(calls.seek.mock.calls.map(([t]) => t)).toEqual([10, 20, 78, 12.5]);
  });

  it('the add buttons and the track controls reach their outputs', () => {
    const { calls, store } = showTimeline(testEdit());
    for (const title of ['Add music', 'Add censor', 'Add a bleep here'])
      fireEvent.click(screen.getByTitle(title));
    expect([calls.addMusic, calls.addCensor, calls.addBleep].map((call) => call.mock.calls.length)).toEqual([
      1, 1, 1,
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Mute' }));
    expect(store.document.tracks[0].muted).toBe(true);
    fireEvent.input(screen.getByRole('slider', { name: 'Audio track' }), { target: { value: '35' } });
    expect(store.document.tracks[0].gain).toBe(0.35);
  });
});
