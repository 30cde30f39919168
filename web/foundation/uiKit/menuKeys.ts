// The keys of an open menu (role="menu"), heard on the whole page while it is open: Escape closes it, the up and
// down arrows move the focus over its items, wrapping round, Home and End go to the first and the last, and
// Enter picks the focused item. The first arrow enters the menu from wherever the focus was.
import { onCleanup } from 'solid-js';

const itemsOf = (menu: HTMLElement) =>
  [...menu.querySelectorAll<HTMLElement>('[role^="menuitem"]')].filter(
    (item) => !item.hasAttribute('disabled') && item.getAttribute('aria-disabled') !== 'true',
  );

/** The index the focus moves to for `key` from `at` (-1: outside the menu) over `count` items, or null. */
export function menuStep(key: string, at: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return (at + 1) % count;
    case 'ArrowUp':
      return at <= 0 ? count - 1 : at - 1;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** Hears the keys while `menu()` answers the open menu's element; `close` closes it. */
export function useMenuKeys(menu: () => HTMLElement | undefined, close: () => void): void {
  const onKey = (event: KeyboardEvent) => {
    const panel = menu();
    if (!panel || !panel.isConnected) return;
    if (event.key === 'Escape') {
      // The menu closes alone: the dialog or page under it stays.
      event.preventDefault();
      event.stopPropagation();
      close();
      return;
    }
    const items = itemsOf(panel);
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === 'Enter' && at >= 0) {
      event.preventDefault();
      items[at].click();
      return;
    }
    const to = menuStep(event.key, at, items.length);
    if (to === null) return;
    event.preventDefault();
    items[to].focus();
  };
  document.addEventListener('keydown', onKey, true);
  onCleanup(() => document.removeEventListener('keydown', onKey, true));
}
