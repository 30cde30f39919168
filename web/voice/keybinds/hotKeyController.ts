// Feeds the hot-key dispatcher: the page's own keys and mouse buttons while the main window has the focus, the
// host's system-wide keys while it has not (the game has it), and the resynchronisation of the held keys when
// the focus moves. Also ends every held action on takeover and on unmount.
import { createEffect, on, onCleanup } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import type { GlobalKey, GlobalKeysBridge } from '../../globalKeys/globalKeysBridge';
import type { Unlisten } from '../../shell/shell';
import { isTextList } from '../realtime/fields';
import { createHotKeyDispatcher } from './hotKeyDispatcher';
import type { HotKeyPorts } from './hotKeyPorts';
import type { KeyEventLike } from './keybind';
import { isTextField, isTypingKey } from './typingKeys';

export interface HotKeySources {
  /** True inside the desktop shell, where the host's keys and the window's focus are known. */
  desktop: boolean;
  globalKeys: Pick<
    GlobalKeysBridge,
    'globalKeysState' | 'onGlobalKey' | 'heldGlobalKeys' | 'watchGlobalKeysStatus'
  >;
  windowFocus: {
    isFocused(): Promise<boolean>;
    onFocusChanged(handler: (focused: boolean) => void): Promise<Unlisten>;
  };
}

const statusToasts: Record<string, string> = {
  permission: 'keybinds.globalPermissionToast',
  error: 'keybinds.globalErrorToast',
};

const modifiersOf = (held: ReadonlySet<string>) => ({
  ctrlKey: held.has('ControlLeft') || held.has('ControlRight'),
  shiftKey: held.has('ShiftLeft') || held.has('ShiftRight'),
  altKey: held.has('AltLeft') || held.has('AltRight'),
});

/** Starts the hot keys in the current reactive owner; they stop, releasing every held action, when it ends. */
export function startHotKeys(ports: HotKeyPorts, sources: HotKeySources): void {
  const dispatcher = createHotKeyDispatcher(ports);
  const { domHeld } = dispatcher;
  const { globalKeys, desktop } = sources;
  const globalHeld = new Set<string>();
  let windowFocused = document.hasFocus();
  let suppressContextMenu = false;
  let ended = false;
  const unlisteners: Unlisten[] = [];

  // The page's own events handle the keys while both the window and the document have the focus.
  const pageHandlesKeys = () => windowFocused && document.hasFocus();

  // Asks the host which keys it sees held now and fills the global held set from the answer; events that
  // arrive meanwhile may already have changed the set.
  function resynchronise(): Promise<string[]> {
    globalHeld.clear();
    return globalKeys.heldGlobalKeys().then((codes) => {
      const held = isTextList(codes) ? codes : [];
      if (!ended) for (const code of held) globalHeld.add(code);
      return held;
    });
  }
  const resynchroniseQuietly = () => void resynchronise().catch(() => undefined);

  const pageEvents: { [K in keyof WindowEventMap]?: (event: WindowEventMap[K]) => void } = {
    keydown(event) {
      if (event.repeat) return;
      domHeld.add(event.code);
      if (isTextField(event.target) && isTypingKey(event)) return;
      if (dispatcher.dispatchPress(event, domHeld, false)) event.preventDefault();
    },
    keyup(event) {
      domHeld.delete(event.code);
      dispatcher.dispatchRelease(event.code);
    },
    mousedown(event) {
      if (event.button === 0) return;
      const code = 'Mouse' + event.button;
      domHeld.add(code);
      const press: KeyEventLike = {
        code,
        ctrlKey: event.ctrlKey,
        shiftKey: event.shiftKey,
        altKey: event.altKey,
      };
      if (!dispatcher.dispatchPress(press, domHeld, false)) return;
      event.preventDefault();
      if (event.button === 2) suppressContextMenu = true;
    },
    mouseup(event) {
      if (event.button === 0) return;
      const code = 'Mouse' + event.button;
      domHeld.delete(code);
      dispatcher.dispatchRelease(code);
    },
    contextmenu(event) {
      if (!suppressContextMenu) return;
      suppressContextMenu = false;
      event.preventDefault();
    },
    // Only the window's own focus changes count, not those of the elements inside it.
    blur(event) {
      if (event.target instanceof Node) return;
      domHeld.clear();
      if (!desktop) {
        dispatcher.releaseAll();
        return;
      }
      // Switching to the game with a key still held goes on transmitting while the host sees the key held.
      resynchronise().then(
        (held) => !ended && dispatcher.releaseNotHeld(held),
        () => !ended && dispatcher.releaseAll(),
      );
    },
    focus(event) {
      if (!(event.target instanceof Node) && desktop) resynchroniseQuietly();
    },
  };
  for (const [name, handler] of Object.entries(pageEvents)) {
    window.addEventListener(name, handler as EventListener, true);
  }

  const onChannelsDeleted = (event: Event) => {
    const ids = (event as CustomEvent<unknown>).detail;
    const list = typeof ids === 'object' && ids !== null ? (ids as { ids?: unknown }).ids : undefined;
    if (isTextList(list) && list.length > 0) ports.keybinds.forgetChannels(list);
  };
  window.addEventListener('tolvo:channels-deleted', onChannelsDeleted);

  function onGlobalKey(key: GlobalKey) {
    if (ended || typeof key?.code !== 'string') return;
    if (key.down === true) {
      globalHeld.add(key.code);
      if (pageHandlesKeys()) return;
      dispatcher.dispatchPress({ code: key.code, ...modifiersOf(globalHeld) }, globalHeld, true);
    } else {
      globalHeld.delete(key.code);
      if (pageHandlesKeys()) return;
      dispatcher.dispatchRelease(key.code);
    }
  }

  // A subscription that answers after the unmount is ended at once.
  const keep = (subscribed: Promise<Unlisten>, failure: string) =>
    subscribed.then(
      (unlisten) => (ended ? unlisten() : unlisteners.push(unlisten)),
      (error) => console.warn(failure, error),
    );

  if (desktop) {
    void globalKeys.watchGlobalKeysStatus();
    sources.windowFocus.isFocused().then(
      (focused) => {
        if (!ended) windowFocused = focused;
      },
      (error) => console.warn('window focus tracking unavailable', error),
    );
    void keep(
      sources.windowFocus.onFocusChanged((focused) => {
        windowFocused = focused;
        resynchroniseQuietly();
      }),
      'window focus tracking unavailable',
    );
    void keep(globalKeys.onGlobalKey(onGlobalKey), 'global key stream failed');
  }

  let statusToastShown = false;
  createEffect(() => {
    const key = statusToasts[globalKeys.globalKeysState().state];
    if (!key || statusToastShown) return;
    statusToastShown = true;
    pushToast({ kind: 'error', key });
  });

  createEffect(() => {
    if (ports.realtime.takenOverBy()) dispatcher.releaseAll();
  });

  // The presets are read at mount already; only a later change can have removed one.
  createEffect(
    on(
      () => ports.dutyPresets().map((preset) => preset.id),
      (ids) => ports.keybinds.pruneShortcutPresets(ids),
      { defer: true },
    ),
  );

  onCleanup(() => {
    ended = true;
    for (const [name, handler] of Object.entries(pageEvents)) {
      window.removeEventListener(name, handler as EventListener, true);
    }
    window.removeEventListener('tolvo:channels-deleted', onChannelsDeleted);
    unlisteners.splice(0).forEach((unlisten) => unlisten());
    dispatcher.releaseAll();
  });
}
