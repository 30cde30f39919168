// How many image viewers are open in the page, so that other dialogs can leave their keys to them.
import { createSignal } from 'solid-js';

const [count, setCount] = createSignal(0);

export const openViewerCount = () => count();

/** Counts a viewer as open until the returned function is called. */
export function countOpenViewer(): () => void {
  setCount((open) => open + 1);
  return () => setCount((open) => open - 1);
}
