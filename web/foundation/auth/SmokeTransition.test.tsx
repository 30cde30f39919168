import { cleanup, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { createLoginTransition } from '../loginTransition';
import { fakeWebGl } from '../webgl/fakeWebGl';
import { SmokeTransition } from './SmokeTransition';

let transition: ReturnType<typeof createLoginTransition>;
let signedIn: () => boolean;

function showTransition() {
  render(() => (
    <ThemeProvider>
      {(() => {
        const [isSignedIn, setSignedIn] = createSignal(false);
        signedIn = isSignedIn;
        transition = createLoginTransition(isSignedIn, setSignedIn);
        return <SmokeTransition state={transition.state()} onComplete={transition.advance} />;
      })()}
    </ThemeProvider>
  ));
}

const canvas = () => document.querySelector('canvas');

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('the smoke transition', () => {
  it('in performance mode draws nothing and ends in the 50 ms step', async () => {
    localStorage.setItem('tolvo-performance-mode', 'true');
    const getContext = vi.spyOn(HTMLCanvasElement.prototype, 'getContext');
    showTransition();
    transition.start();
    await Promise.resolve();
    expect([transition.state(), signedIn()]).toEqual(['covered', true]);
    vi.advanceTimersByTime(50);
    await Promise.resolve();
    expect(transition.state()).toBe('idle');
    expect(canvas()).toBeNull();
    expect(getContext).not.toHaveBeenCalled();
  });

  it('animates at half the window size, moves on when the smoke arrives, and releases the context', () => {
    const webGl = fakeWebGl();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(webGl.gl as never);
    showTransition();
    transition.start();
    expect([canvas()?.width, canvas()?.height]).toEqual([
      Math.floor(window.innerWidth / 2),
      Math.floor(window.innerHeight / 2),
    ]);
    // 0.015 a frame at 16 ms a frame: covered after 67 frames, well before the 1.8 s timer.
    vi.advanceTimersByTime(1100);
    expect(transition.state()).toBe('covered');
    // Uncovered 50 ms later, and clear 67 frames after that.
    vi.advanceTimersByTime(1150);
    expect(transition.state()).toBe('idle');
    expect(canvas()).toBeNull();
    expect(webGl.called('drawArrays')).toBeGreaterThan(130);
    expect([
      webGl.called('deleteProgram'),
      webGl.called('deleteBuffer'),
      webGl.loseContext.mock.calls.length,
    ]).toEqual([1, 1, 1]);
  });

  it.each([
    ['without WebGL', null],
    ['with shaders that do not compile', fakeWebGl(false)],
  ])('%s draws nothing and ends on the step timers', (_, webGl) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue((webGl?.gl ?? null) as never);
    showTransition();
    transition.start();
    vi.advanceTimersByTime(1799);
    expect(transition.state()).toBe('in');
    vi.advanceTimersByTime(1 + 50 + 1800);
    expect(transition.state()).toBe('idle');
    if (webGl) {
      expect(error).toHaveBeenCalledWith('Smoke Shader Error:', 'ERROR: 0:1: syntax error');
      expect([webGl.called('drawArrays'), webGl.loseContext.mock.calls.length]).toEqual([0, 1]);
    }
  });
});
