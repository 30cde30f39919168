// How overlay views hear the main window: a listener that lives as long as the view, and a value fed by one
// event that asks for its first payload until it arrives.
import { createSignal, onCleanup, type Accessor } from 'solid-js';
import { getShell } from '../shell/shell';
import { announceReady, type OverlayReadyKind } from './overlayEventBus';

/**
 * Calls `handler` with each payload of `event` until the calling view is unmounted. A listener whose
 * registration completes after the unmount is removed at once, so a short-lived view leaves nothing behind.
 * Resolves once the listener is in place.
 */
export function onOverlayEvent<T>(event: string, handler: (payload: T) => void): Promise<void> {
  const shell = getShell();
  if (!shell) return Promise.resolve();
  let unmounted = false;
  let unlisten: (() => void) | null = null;
  onCleanup(() => {
    unmounted = true;
    unlisten?.();
  });
  return shell
    .listen<T>(event, (message) => handler(message.payload))
    .then(
      (stop) => {
        if (unmounted) stop();
        else unlisten = stop;
      },
      () => undefined,
    );
}

/**
 * `onOverlayEvent` for a view drawn from whole payloads: a payload equal to the last one is not handed on, so a
 * feed that sends the same again costs the HUD no repaint.
 */
export function onOverlayPayload<T>(event: string, handler: (payload: T) => void): Promise<void> {
  let last: string | undefined;
  return onOverlayEvent<T>(event, (payload) => {
    const json = JSON.stringify(payload);
    if (json === last) return;
    last = json;
    handler(payload);
  });
}

/** The last payload of `event` (undefined before the first), announcing `kind` as ready until it arrives. */
export function useOverlayEvent<T>(event: string, kind: OverlayReadyKind): Accessor<T | undefined> {
  const [value, setValue] = createSignal<T>();
  let received = false;
  void onOverlayEvent<T>(event, (payload) => {
    received = true;
    setValue(() => payload);
  });
  onCleanup(announceReady(kind, () => received));
  return value;
}
