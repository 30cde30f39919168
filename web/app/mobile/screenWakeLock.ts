// Keeps a phone's screen on while the member is in a voice channel: a phone that locks its screen would soon
// stop the page's audio. The browser drops the lock whenever the page is hidden, so it is asked for again each
// time the page comes back. Browsers without the Wake Lock API, or that refuse it, simply let the screen sleep.
import { createEffect, onCleanup, type Accessor } from 'solid-js';

/** Call inside a component: holds a screen wake lock while `wanted` is true and the component lives. */
export function keepScreenAwake(wanted: Accessor<boolean>): void {
  let active = false;
  let lock: WakeLockSentinel | null = null;

  const drop = (sentinel: WakeLockSentinel | null) => void sentinel?.release().catch(() => {});

  function request() {
    const api = navigator.wakeLock;
    if (!api) return;
    let asked: Promise<WakeLockSentinel>;
    try {
      asked = api.request('screen');
    } catch {
      return;
    }
    asked.then(
      (sentinel) => {
        // A lock granted after the member left (or after a newer grant) is not wanted.
        if (!active) return drop(sentinel);
        drop(lock);
        lock = sentinel;
      },
      () => {},
    );
  }

  function release() {
    active = false;
    drop(lock);
    lock = null;
  }

  createEffect(() => {
    if (wanted()) {
      active = true;
      request();
    } else release();
  });

  const onVisibility = () => {
    if (active && document.visibilityState === 'visible') request();
  };
  document.addEventListener('visibilitychange', onVisibility);
  onCleanup(() => {
    document.removeEventListener('visibilitychange', onVisibility);
    release();
  });
}
