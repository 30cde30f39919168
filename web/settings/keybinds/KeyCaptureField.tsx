// The one control every key binding of the settings is edited with: a button showing the bind that, once
// clicked, records the next key combination or mouse button the member presses.
import { createSignal, onCleanup, Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import {
  formatKeybind,
  isModifierCode,
  keybindFromKeyEvent,
  keybindFromMouseEvent,
  maxChordKeys,
  useKeybinds,
  type Keybind,
} from '../../voice/keybinds';

const crossIcon = 'M6 6l12 12M18 6 6 18';

// The recorded press ends the capture at once, but the browser still opens its menu for it: after the press on
// Linux, after the release on Windows. That one menu is kept shut until the task after the release.
function keepPressMenuShut() {
  const shut = (event: MouseEvent) => event.preventDefault();
  window.addEventListener('contextmenu', shut, { capture: true, once: true });
  window.addEventListener(
    'mouseup',
    () => setTimeout(() => window.removeEventListener('contextmenu', shut, true)),
    { capture: true, once: true },
  );
}

export function KeyCaptureField(props: {
  bind: Keybind;
  onCapture: (bind: Keybind) => void;
  onClear?: () => void;
  class?: string;
}) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const [capturing, setCapturing] = createSignal(false);

  // The capture's own state: the bind so far, the non-modifier keys pressed in order, the codes held now.
  let pending: Keybind | null = null;
  let listed: string[] = [];
  const held = new Set<string>();
  let mouseListenTimer: ReturnType<typeof setTimeout> | undefined;

  const stop = () => {
    if (!capturing()) return;
    clearTimeout(mouseListenTimer);
    window.removeEventListener('keydown', onKeyDown, true);
    window.removeEventListener('keyup', onKeyUp, true);
    window.removeEventListener('mousedown', onMouseDown, true);
    window.removeEventListener('contextmenu', onContextMenu, true);
    keybinds.setCapturing(false);
    setCapturing(false);
    pending = null;
    listed = [];
    held.clear();
  };

  const record = (bind: Keybind) => {
    stop();
    props.onCapture(bind);
  };

  // Every key goes to the capture alone: nothing else in the window sees it, Escape included.
  function onKeyDown(event: KeyboardEvent) {
    event.preventDefault();
    event.stopPropagation();
    if (event.code === 'Escape') return stop();
    if (event.repeat) return;
    const bind = keybindFromKeyEvent(event);
    if (!bind) return;
    held.add(event.code);
    if (isModifierCode(event.code)) {
      // A modifier pressed after a key modifies that key rather than replacing it.
      if (!pending || isModifierCode(pending.code)) pending = bind;
      return;
    }
    if (!listed.includes(event.code) && listed.length < maxChordKeys) listed.push(event.code);
    // A bind names at most three keys, so a key pressed beyond them keeps only the first two listed.
    const others = listed.filter((code) => code !== event.code).slice(0, maxChordKeys - 1);
    pending = others.length > 0 ? { ...bind, keys: others } : bind;
  }

  // A chord is recorded when its last key comes up.
  function onKeyUp(event: KeyboardEvent) {
    event.preventDefault();
    event.stopPropagation();
    held.delete(event.code);
    if (held.size === 0 && pending) record(pending);
  }

  // The left button stays the interface's own, so that a click on the field can stop the capture.
  function onMouseDown(event: MouseEvent) {
    const bind = keybindFromMouseEvent(event);
    if (!bind) return;
    event.preventDefault();
    event.stopPropagation();
    keepPressMenuShut();
    record(bind);
  }

  function onContextMenu(event: MouseEvent) {
    event.preventDefault();
  }

  const start = () => {
    keybinds.setCapturing(true);
    setCapturing(true);
    pending = null;
    listed = [];
    held.clear();
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    // The press of the click that started the capture has already happened, but the mouse listeners wait
    // for the next task all the same, so that nothing of that click is recorded.
    mouseListenTimer = setTimeout(() => {
      window.addEventListener('mousedown', onMouseDown, true);
      window.addEventListener('contextmenu', onContextMenu, true);
    });
  };

  onCleanup(stop);

  const hasBind = () => !!props.bind.code;

  return (
    <div class={cx('inline-flex items-center gap-1.5', props.class)}>
      <button
        type="button"
        aria-pressed={capturing()}
        onClick={() => (capturing() ? stop() : start())}
        class={cx(
          'min-w-28 rounded-md border px-3 py-1.5 font-mono text-xs transition-colors',
          capturing()
            ? 'border-green-500 bg-green-500/15 text-ok motion-safe:animate-pulse'
            : 'border-fg/15 bg-raised text-fg hover:bg-raised',
          focusRing,
        )}
      >
        {capturing()
          ? t('settings.keybind.press')
          : hasBind()
            ? formatKeybind(props.bind)
            : t('settings.keybinds.unbound')}
      </button>
      <Show when={props.onClear}>
        {(clear) => (
          // Hidden rather than removed, so that the row does not shift when a bind is set or cleared.
          <button
            type="button"
            title={t('settings.keybind.clear')}
            aria-label={t('settings.keybind.clear')}
            style={{ visibility: hasBind() && !capturing() ? 'visible' : 'hidden' }}
            onClick={() => clear()()}
            class={cx(
              'inline-flex size-6 items-center justify-center rounded-full text-fg-muted',
              'hover:bg-fg/10 hover:text-fg',
              focusRing,
            )}
          >
            <PathIcon d={crossIcon} class="size-3.5" />
          </button>
        )}
      </Show>
    </div>
  );
}
