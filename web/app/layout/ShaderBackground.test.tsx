import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { fakeWebGl } from '../../foundation/webgl/fakeWebGl';
import { ShaderBackground } from './ShaderBackground';

// Animation frames the test hands out itself, on a clock of its own.
function fakeFrames() {
  const waiting = new Map<number, FrameRequestCallback>();
  let nextId = 1;
  let now = 0;
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    waiting.set(nextId, callback);
    return nextId++;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => waiting.delete(id));
  return {
    waiting: () => waiting.size,
    /** Runs `count` display frames, `everyMs` apart. */
    run(count: number, everyMs: number) {
      for (let frame = 0; frame < count; frame++) {
        now += everyMs;
        const due = [...waiting.values()];
        waiting.clear();
        for (const callback of due) callback(now);
      }
    },
  };
}

let focused: boolean;
let visible: boolean;
let frames: ReturnType<typeof fakeFrames>;

beforeEach(() => {
  focused = true;
  visible = true;
  vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => (visible ? 'visible' : 'hidden'));
  frames = fakeFrames();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  localStorage.clear();
});

const show = () =>
  render(() => (
    <ThemeProvider>
      <ShaderBackground />
    </ThemeProvider>
  ));

describe('the animated background', () => {
  it('draws a canvas of half the window', () => {
    fakeWebGl().install();
    show();
    const canvas = document.querySelector('canvas')!;
    expect([canvas.width, canvas.height]).toEqual([
      Math.floor(window.innerWidth / 2),
      Math.floor(window.innerHeight / 2),
    ]);
  });

  // The mount draws the first frame; the cap lets a frame through once 1000/30 ms passed since the last one.
  it.each([
    ['a 200 Hz display', 5, 200, 29],
    ['a 62.5 Hz display', 16, 63, 22],
    ['a 25 Hz display', 40, 25, 26],
  ])('draws at most 30 frames a second on %s', (_, everyMs, count, drawn) => {
    const webGl = fakeWebGl();
    webGl.install();
    show();
    frames.run(count, everyMs);
    expect(webGl.called('drawArrays')).toBe(drawn);
  });

  it.each([
    ['the window loses the focus', () => (focused = false), () => (focused = true), 'blur', 'focus'],
    [
      'the page is hidden',
      () => (visible = false),
      () => (visible = true),
      'visibilitychange',
      'visibilitychange',
    ],
  ])('stops while %s and starts again after', (_, leave, come, leftEvent, backEvent) => {
    const webGl = fakeWebGl();
    webGl.install();
    show();
    frames.run(10, 40);
    const target = (name: string) => (name === 'visibilitychange' ? document : window);
    leave();
    target(leftEvent).dispatchEvent(new Event(leftEvent));
    const drawnBefore = webGl.called('drawArrays');
    frames.run(10, 40);
    expect([frames.waiting(), webGl.called('drawArrays')]).toEqual([0, drawnBefore]);
    come();
    target(backEvent).dispatchEvent(new Event(backEvent));
    frames.run(10, 40);
    expect(webGl.called('drawArrays')).toBe(drawnBefore + 10);
  });

  it('draws exactly one frame when the window has no focus at mount, then waits for it', () => {
    focused = false;
    const webGl = fakeWebGl();
    webGl.install();
    show();
    frames.run(10, 40);
    expect([webGl.called('drawArrays'), frames.waiting()]).toEqual([1, 0]);
    focused = true;
    window.dispatchEvent(new Event('focus'));
    frames.run(1, 40);
    expect(webGl.called('drawArrays')).toBe(2);
  });

  it('logs a shader that does not compile and draws nothing', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const webGl = fakeWebGl(false);
    webGl.install();
    show();
    frames.run(10, 40);
    expect(error).toHaveBeenCalledWith('Shader Compile Error:', 'ERROR: 0:1: syntax error');
    expect([webGl.called('drawArrays'), frames.waiting(), webGl.live.size]).toEqual([0, 0, 0]);
    expect(webGl.loseContext).toHaveBeenCalled();
  });

  it('releases every GPU object and the context at unmount, and hears no more events', () => {
    const webGl = fakeWebGl();
    webGl.install();
    const view = show();
    frames.run(3, 40);
    expect(webGl.live.size).toBeGreaterThan(0);
    view.unmount();
    expect([webGl.live.size, webGl.loseContext.mock.calls.length, frames.waiting()]).toEqual([0, 1, 0]);
    window.dispatchEvent(new Event('focus'));
    window.dispatchEvent(new Event('resize'));
    expect(frames.waiting()).toBe(0);
  });

  it('gives the shader the light theme as 1 and the dark one as 0', () => {
    for (const [theme, value] of [
      ['light', 1],
      ['dark', 0],
    ] as const) {
      localStorage.setItem('theme', theme);
      const webGl = fakeWebGl();
      webGl.install();
      const view = show();
      // The theme is the last value set before each draw.
      const uniform1f = webGl.gl.uniform1f as ReturnType<typeof vi.fn>;
      expect(uniform1f.mock.calls.at(-1)?.[1]).toBe(value);
      view.unmount();
    }
  });

  it.each([
    ['in performance mode', 'tolvo-performance-mode', 'true'],
    ['in the classic dark theme', 'theme', 'dark-classic'],
    ['in the OLED theme', 'theme', 'oled'],
  ])('has no canvas %s', (_, key, value) => {
    localStorage.setItem(key, value);
    const getContext = vi.spyOn(HTMLCanvasElement.prototype, 'getContext');
    show();
    expect(document.querySelector('canvas')).toBeNull();
    expect(getContext).not.toHaveBeenCalled();
  });
});
