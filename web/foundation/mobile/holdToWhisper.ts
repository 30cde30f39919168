// Press-and-hold whisper buttons on a touch screen. One controller serves a group of buttons and holds at most
// one whisper: a second finger on another button while one is held does nothing. The whisper ends when the
// finger that started it lifts, is cancelled or loses its capture, when the page is hidden (the phone switched
// apps, so no lift will ever arrive) and when the group is unmounted.
import { createSignal, onCleanup, type Accessor } from 'solid-js';
import { vibrate } from './vibrate';

const PRESS_BUZZ_MS = 15;

export interface HoldHandlers {
  onPointerDown: (event: PointerEvent) => void;
  onPointerUp: (event: PointerEvent) => void;
  onPointerCancel: (event: PointerEvent) => void;
  onLostPointerCapture: (event: PointerEvent) => void;
  onContextMenu: (event: Event) => void;
}

export interface HoldToWhisper {
  /** The id of the button whose whisper is held, else null. */
  held: Accessor<string | null>;
  /** The pointer handlers of the button `id`; `start` begins its whisper. */
  bind(id: string, start: () => void): HoldHandlers;
  /** Ends the held whisper, if any. */
  release(): void;
}

/** Call inside a component: the controller ends its whisper with the component. */
export function holdToWhisper(stopWhisper: () => void, options: { vibrate?: boolean } = {}): HoldToWhisper {
  const [held, setHeld] = createSignal<string | null>(null);
  let holdingPointer: number | null = null;

  function release() {
    if (held() === null) return;
    setHeld(null);
    holdingPointer = null;
    stopWhisper();
  }

  const releaseBy = (event: PointerEvent) => {
    if (event.pointerId === holdingPointer) release();
  };

  function bind(id: string, start: () => void): HoldHandlers {
    return {
      onPointerDown: (event) => {
        event.preventDefault();
        try {
          (event.currentTarget as Element | null)?.setPointerCapture(event.pointerId);
        } catch {
          // A pointer that is already gone cannot be captured; its up or cancel still arrives.
        }
        if (held() !== null) return;
        setHeld(id);
        holdingPointer = event.pointerId;
        if (options.vibrate !== false) vibrate(PRESS_BUZZ_MS);
        start();
      },
      onPointerUp: releaseBy,
      onPointerCancel: releaseBy,
      onLostPointerCapture: releaseBy,
      onContextMenu: (event) => event.preventDefault(),
    };
  }

  const onVisibility = () => {
    if (document.visibilityState === 'hidden') release();
  };
  document.addEventListener('visibilitychange', onVisibility);
  onCleanup(() => {
    document.removeEventListener('visibilitychange', onVisibility);
    release();
  });

  return { held, bind, release };
}
