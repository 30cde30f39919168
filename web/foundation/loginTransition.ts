// The steps between a confirmed sign-in and the application: the smoke
// rises ("in"), covers the window ("covered", when the application starts to
// mount under it), and clears ("out"). Each step ends when its animation does
// or, at the latest, when the step timer fires; whichever comes second finds
// the step already advanced and does nothing.
import { createSignal, onCleanup, type Accessor } from 'solid-js';

export type TransitionState = 'idle' | 'in' | 'covered' | 'out';

const STEP_MS = 1800;
const COVERED_MS = 50;

export function createLoginTransition(signedIn: Accessor<boolean>, setSignedIn: (value: boolean) => void) {
  const [state, setState] = createSignal<TransitionState>('idle');
  let stepTimer: ReturnType<typeof setTimeout> | undefined;
  let coverTimer: ReturnType<typeof setTimeout> | undefined;

  const stopStepTimer = () => clearTimeout(stepTimer);
  const armStepTimer = () => {
    stopStepTimer();
    stepTimer = setTimeout(advance, STEP_MS);
  };

  function advance(): void {
    if (state() === 'in') {
      setState('covered');
      setSignedIn(true);
      stopStepTimer();
      coverTimer = setTimeout(() => {
        setState('out');
        armStepTimer();
      }, COVERED_MS);
    } else if (state() === 'out') {
      stopStepTimer();
      setState('idle');
    }
  }

  function start(): void {
    if (signedIn() || state() === 'in' || state() === 'covered') return;
    setState('in');
    armStepTimer();
  }

  onCleanup(() => {
    stopStepTimer();
    clearTimeout(coverTimer);
  });

  return { state, start, advance };
}
