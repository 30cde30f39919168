// The chosen picture in a 5:2 frame as the banner will show it: dragged to pan, zoomed by the wheel or the
// slider. The picture is decoded once; its bitmap and preview URL are released when the cropper goes.
import { createResource, createSignal, onCleanup, onMount, Show } from 'solid-js';
import {
  bannerLayout,
  CENTRED_CROP,
  clampZoom,
  dragCrop,
  MAX_ZOOM,
  MIN_ZOOM,
  wheelZoom,
  type BannerCrop,
} from '../../channels/profile/bannerGeometry';
import { Button, SecondaryButton, Slider } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';

export interface BannerCropperProps {
  file: File;
  busy: boolean;
  onSend: (image: ImageBitmap, crop: BannerCrop) => void;
  onCancel: () => void;
}

async function decode(file: File): Promise<ImageBitmap | null> {
  try {
    return await createImageBitmap(file);
  } catch (error) {
    console.warn('the chosen banner does not decode', error);
    return null;
  }
}

export function BannerCropper(props: BannerCropperProps) {
  const { t } = useI18n();
  const [image] = createResource(() => props.file, decode);
  const previewUrl = URL.createObjectURL(props.file);
  const [crop, setCrop] = createSignal<BannerCrop>(CENTRED_CROP);
  const [frameWidth, setFrameWidth] = createSignal(0);
  let frame!: HTMLDivElement;
  let drag: { x: number; y: number } | null = null;

  onMount(() => {
    setFrameWidth(frame.clientWidth);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setFrameWidth(frame.clientWidth));
    observer.observe(frame);
    onCleanup(() => observer.disconnect());
  });
  onCleanup(() => {
    URL.revokeObjectURL(previewUrl);
    image()?.close();
  });

  const layout = () => {
    const decoded = image();
    return decoded && frameWidth() > 0
      ? bannerLayout(frameWidth(), decoded.width, decoded.height, crop())
      : null;
  };

  const onPointerDown = (event: PointerEvent) => {
    drag = { x: event.clientX, y: event.clientY };
    frame.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent) => {
    const shown = layout();
    if (!drag || !shown) return;
    setCrop(dragCrop(crop(), shown, event.clientX - drag.x, event.clientY - drag.y));
    drag = { x: event.clientX, y: event.clientY };
  };
  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    setCrop({ ...crop(), zoom: wheelZoom(crop().zoom, event.deltaY) });
  };

  return (
    <div data-banner-cropper class="space-y-3">
      <div
        ref={frame}
        data-crop-frame
        class="relative aspect-[5/2] w-full max-w-[28rem] cursor-grab touch-none overflow-hidden rounded-lg bg-neutral-800"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={() => (drag = null)}
        onPointerCancel={() => (drag = null)}
        onWheel={onWheel}
      >
        <Show when={image() === null}>
          <p class="absolute inset-0 flex items-center justify-center p-4 text-center text-sm text-danger">
            {t('uploads.error.not-an-image')}
          </p>
        </Show>
        <Show when={layout()}>
          {(shown) => (
            <img
              src={previewUrl}
              alt=""
              draggable={false}
              class="pointer-events-none absolute max-w-none select-none"
              style={{
                left: `${shown().left}px`,
                top: `${shown().top}px`,
                width: `${shown().width}px`,
                height: `${shown().height}px`,
              }}
            />
          )}
        </Show>
      </div>
      <div class="max-w-[28rem]">
        <div class="flex justify-end text-xs tabular-nums text-fg-muted">
          {Math.round(crop().zoom * 100)}%
        </div>
        <Slider
          label={t('settings.profileStyle.zoom')}
          value={crop().zoom}
          min={MIN_ZOOM}
          max={MAX_ZOOM}
          step={0.01}
          onInput={(zoom) => setCrop({ ...crop(), zoom: clampZoom(zoom) })}
        />
      </div>
      <p class="text-xs text-fg-muted">{t('settings.profileStyle.cropHint')}</p>
      <div class="flex gap-2">
        <Button
          disabled={props.busy || !image()}
          onClick={() => {
            const decoded = image();
            if (decoded) props.onSend(decoded, crop());
          }}
        >
          {t('settings.profileStyle.send')}
        </Button>
        <SecondaryButton disabled={props.busy} onClick={props.onCancel}>
          {t('common.cancel')}
        </SecondaryButton>
      </div>
    </div>
  );
}
