// Whether the screen is wider than tall, following rotations; without media queries the layout stays upright.
import { createSignal, onCleanup, type Accessor } from 'solid-js';

const LANDSCAPE = '(orientation: landscape)';

export function createLandscape(): Accessor<boolean> {
  const query = typeof window.matchMedia === 'function' ? window.matchMedia(LANDSCAPE) : null;
  const [landscape, setLandscape] = createSignal(query?.matches ?? false);
  const onChange = () => setLandscape(query?.matches ?? false);
  query?.addEventListener('change', onChange);
  onCleanup(() => query?.removeEventListener('change', onChange));
  return landscape;
}
