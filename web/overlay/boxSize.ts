// The size of a view's box, measured once it is mounted and again whenever it changes; `initial` until then.
import { createSignal, onCleanup, onMount, type Accessor } from 'solid-js';

export interface BoxSize {
  width: number;
  height: number;
}

export function useBoxSize(box: () => HTMLElement, initial: BoxSize): Accessor<BoxSize> {
  const [size, setSize] = createSignal(initial);
  onMount(() => {
    const element = box();
    const measure = () => {
      const rect = element.getBoundingClientRect();
      if (rect.width > 0 && rect.height > 0) setSize({ width: rect.width, height: rect.height });
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    onCleanup(() => observer.disconnect());
  });
  return size;
}
