// Escape closes a view laid over the whole page (the live map, the MDT, the bodycam grid), unless the key was
// pressed in a field, which keeps it for its own edit, or something inside the view used it first (a menu, a
// dialog over the view, an enlarged tile): those mark it with preventDefault.
import { onCleanup } from 'solid-js';

export function escapeCloses(close: () => void) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    if ((event.target as Element | null)?.closest?.('input, textarea, select')) return;
    close();
  };
  window.addEventListener('keydown', onKeyDown);
  onCleanup(() => window.removeEventListener('keydown', onKeyDown));
}
