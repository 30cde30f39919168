// The smoke over the whole window while the login transition runs. In
// performance mode nothing is drawn and each half ends at once.
import { Show, createEffect, on, onCleanup, onMount } from 'solid-js';
import { useTheme } from '../../preferences/ThemeProvider';
import type { TransitionState } from '../loginTransition';
import { createSmokeRenderer } from './smokeRenderer';

export interface SmokeTransitionProps {
  state: TransitionState;
  onComplete: () => void;
}

const STEP_PER_FRAME = 0.015;
const SNAP = 0.001;

// One frame's move toward the target, never past it.
export function stepProgress(progress: number, target: number): number {
  const distance = target - progress;
  if (Math.abs(distance) <= Math.max(STEP_PER_FRAME, SNAP)) return target;
  return progress + Math.sign(distance) * STEP_PER_FRAME;
}

const ease = (p: number) => p * p * (3 - 2 * p);

function SmokeCanvas(props: SmokeTransitionProps) {
  let canvas!: HTMLCanvasElement;
  onMount(() => {
    const renderer = createSmokeRenderer(canvas);
    if (!renderer) return;
    // Half the window's resolution: the smoke is soft, and a full-size
    // canvas would cost four times the fill rate.
    const fit = () => renderer.resize(Math.floor(window.innerWidth / 2), Math.floor(window.innerHeight / 2));
    fit();
    window.addEventListener('resize', fit);
    const startedAt = performance.now();
    let progress = 0;
    // Each state reports its arrival once.
    let reportedState: TransitionState | null = null;
    let frame = 0;
    const tick = (now: number) => {
      const state = props.state;
      if (state !== reportedState) reportedState = null;
      const target = state === 'in' || state === 'covered' ? 1 : 0;
      progress = stepProgress(progress, target);
      const arrived = (state === 'in' && progress === 1) || (state === 'out' && progress === 0);
      if (arrived && reportedState === null) {
        reportedState = state;
        props.onComplete();
      }
      renderer.draw((now - startedAt) / 1000, ease(progress));
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    onCleanup(() => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', fit);
      renderer.release();
    });
  });
  return (
    <canvas
      ref={canvas}
      aria-hidden="true"
      class="pointer-events-none fixed inset-0 z-[9999] h-full w-full"
    />
  );
}

export function SmokeTransition(props: SmokeTransitionProps) {
  const theme = useTheme();
  createEffect(
    on(
      () => props.state,
      (state) => {
        if (theme.performanceMode() && (state === 'in' || state === 'out')) queueMicrotask(props.onComplete);
      },
    ),
  );
  return (
    <Show when={!theme.performanceMode() && props.state !== 'idle'}>
      <SmokeCanvas state={props.state} onComplete={props.onComplete} />
    </Show>
  );
}
