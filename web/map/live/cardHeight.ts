// The rendered height of a card, kept current while its content changes, for placing another card clear of it.
import { createSignal, onCleanup } from 'solid-js';

/** `ref` takes the card's element as it mounts; `height` is 0 until one is measured. */
export function createCardHeight() {
  const [height, setHeight] = createSignal(0);
  let observer: ResizeObserver | null = null;
  onCleanup(() => observer?.disconnect());
  const ref = (element: HTMLElement) => {
    observer?.disconnect();
    setHeight(element.offsetHeight);
    if (typeof ResizeObserver === 'undefined') return;
    observer = new ResizeObserver(() => setHeight(element.offsetHeight));
    observer.observe(element);
  };
  return { height, ref };
}
