// The beta watermark layer: the account's tile repeated over the whole window, one tile pixel on each device
// pixel, above everything and out of the way of the pointer, selection and assistive technology.
import { createMemo, createSignal, onCleanup, Show } from 'solid-js';
import { isBetaBuild } from '../../platform/version';
import { encodeWatermarkTile, TILE_SIZE } from './watermarkCodec';
import { currentWatermarkId } from './watermarkId';

/** The tile of `id` as a PNG data address, or null when the id or the canvas fails. */
function tileAddress(id: bigint): string | null {
  try {
    const canvas = document.createElement('canvas');
    canvas.width = TILE_SIZE;
    canvas.height = TILE_SIZE;
    const context = canvas.getContext('2d');
    if (!context) return null;
    context.putImageData(new ImageData(encodeWatermarkTile(id), TILE_SIZE, TILE_SIZE), 0, 0);
    return canvas.toDataURL('image/png');
  } catch {
    return null;
  }
}

/** Device pixels per CSS pixel of the page: the display's ratio times the zoom the interface size sets. */
function pixelScale(): number {
  const zoom = Number.parseFloat(document.documentElement.style.zoom);
  return window.devicePixelRatio * (Number.isFinite(zoom) && zoom > 0 ? zoom : 1);
}

function usePixelScale() {
  const [scale, setScale] = createSignal(pixelScale());
  const update = () => setScale(pixelScale());
  window.addEventListener('resize', update);
  const observer = new MutationObserver(update);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ['style'] });
  onCleanup(() => {
    window.removeEventListener('resize', update);
    observer.disconnect();
  });
  return scale;
}

export function BetaWatermark() {
  if (!isBetaBuild) return null;
  const scale = usePixelScale();
  const tile = createMemo(() => {
    const id = currentWatermarkId();
    return id === null ? null : tileAddress(id);
  });
  return (
    <Show when={tile()}>
      {(address) => (
        <div
          data-beta-watermark=""
          aria-hidden="true"
          style={{
            position: 'fixed',
            inset: '0',
            'z-index': '2147483647',
            'pointer-events': 'none',
            'user-select': 'none',
            'background-image': `url("${address()}")`,
            'background-repeat': 'repeat',
            'background-size': `${TILE_SIZE / scale()}px ${TILE_SIZE / scale()}px`,
            'image-rendering': 'pixelated',
          }}
        />
      )}
    </Show>
  );
}
