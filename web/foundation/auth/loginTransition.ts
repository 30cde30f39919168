// The smoke that covers the switch from the login screen to the app. The app
// is mounted while the smoke covers the window, so the member never sees the
// half-built screens; a step timer ends each half even when the animation
// cannot run or never reports back.
import { createSignal, onCleanup, type Accessor } from 'solid-js';

export type LoginTransitionState = 'idle' | 'in' | 'covered' | 'out';

const STEP_MS = 1800;
const UNCOVER_DELAY_MS = 50;

export interface LoginTransition {
  state: Accessor<LoginTransitionState>;
  /** Starts covering the window; does nothing while signed in or while already covering. */
  start: () => void;
  /** The current half is done: the step timer and the animation both call it, whichever comes first. */
  advance: () => void;
}

/** Owned by the signed-in gatekeeper; `setSignedIn(true)` is called once the window is covered. */
export function createLoginTransition(
  signedIn: Accessor<boolean>,
  setSignedIn: (value: boolean) => void,
): LoginTransition {
  const [state, setState] = createSignal<LoginTransitionState>('idle');
  let stepTimer: ReturnType<typeof setTimeout> | undefined;
  let uncoverTimer: ReturnType<typeof setTimeout> | undefined;

  const cancelStep = () => clearTimeout(stepTimer);
  const armStep = () => {
    cancelStep();
    stepTimer = setTimeout(advance, STEP_MS);
  };

  function start(): void {
    if (signedIn() || state() === 'in' || state() === 'covered') return;
    setState('in');
    armStep();
  }

  function advance(): void {
    if (state() === 'in') {
      setState('covered');
      setSignedIn(true);
      cancelStep();
      uncoverTimer = setTimeout(() => {
        setState('out');
        armStep();
      }, UNCOVER_DELAY_MS);
    } else if (state() === 'out') {
      cancelStep();
      setState('idle');
    }
  }

  onCleanup(() => {
    cancelStep();
    clearTimeout(uncoverTimer);
  });
  return { state, start, advance };
}
