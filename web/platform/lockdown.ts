// Inside the desktop host the web view must behave like an application: no
// browser context menu, and none of the browser's own keys and mouse buttons
// for reload, find, print, save, view source, history or navigation. Only the
// browser's default is stopped; the page's own handlers still see the event.
import { isDesktopShell } from './desktopHost';

type KeyState = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>;

const browserKeys = new Set([
  'F3',
  'F5',
  'F7',
  'BrowserBack',
  'BrowserForward',
  'BrowserRefresh',
  'BrowserSearch',
  'BrowserHome',
]);
const commandLetters = new Set(['f', 'g', 'p', 's', 'r', 'u', 'j', 'h', 'o']);

/** A key press the browser would act on itself. */
function isBrowserShortcut(event: KeyState): boolean {
  if (browserKeys.has(event.key)) return true;
  const command = event.ctrlKey || event.metaKey;
  if (command && commandLetters.has(event.key.toLowerCase())) return true;
  if (command && event.shiftKey && event.key === 'Delete') return true;
  return event.altKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight');
}

/** Middle-click (auto-scroll, open in new window) and the back and forward buttons. */
function isBrowserMouseAction(type: string, button: number): boolean {
  if (type === 'mousedown') return button === 1;
  if (type === 'mouseup') return button === 3 || button === 4;
  return false;
}

export function installWebviewLockdown(): void {
  if (!isDesktopShell()) return;
  window.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener(
    'keydown',
    (event) => {
      if (isBrowserShortcut(event)) event.preventDefault();
    },
    true,
  );
  const onMouse = (event: MouseEvent) => {
    if (isBrowserMouseAction(event.type, event.button)) event.preventDefault();
  };
  window.addEventListener('mousedown', onMouse, true);
  window.addEventListener('mouseup', onMouse, true);
}
