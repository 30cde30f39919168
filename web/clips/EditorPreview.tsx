// The editor's picture: the hidden video element's current frame drawn as the edit shows it, or, in crop mode,
// the whole frame with the yellow crop box and a small view of the cropped result. A selected censor's box can be
// moved and resized on it while the playhead is inside the censor.
import { createEffect, createSignal, on, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { interpolateKey } from './censorKeys';
import { fileUrl, type ClipEntry } from './clipsBridge';
import { drawVideoFrame } from './drawFrame';
import type { CensorKind, EditCensor } from './editDocument';
import type { EditRect } from './editRect';
import { setCensorKey, setCrop } from './editOperations';
import type { EditorStore } from './editorStore';
import { drawEditFrame } from './editRenderer';
import { outputSize } from './editTimeline';

/** The preview is drawn at most this wide, whatever the output size. */
export const previewMaxWidth = 1280;
export const zoomResultWidth = 260;
export const cropColour = '#facc15';
export const censorColours: Record<CensorKind, string> = {
  blur: '#38bdf8',
  pixelate: '#a78bfa',
  box: '#f43f5e',
};
/** A paused video is moved to the playhead only when it shows a picture further away than this. */
const seekSlack = 0.01;

const wholeFrame: EditRect = { x: 0, y: 0, w: 1, h: 1 };

export interface EditorPreviewProps {
  clip: ClipEntry;
  store: EditorStore;
  /** The source time the playhead shows. */
  sourceTime: number;
  playing: boolean;
  cropMode: boolean;
  censor: EditCensor | undefined;
  onVideo: (video: HTMLVideoElement) => void;
  onTogglePlay: () => void;
  onCropDone: () => void;
}

const scaledToWidth = (size: { width: number; height: number }) => {
  const scale = Math.min(1, previewMaxWidth / size.width);
  return { width: Math.round(size.width * scale), height: Math.round(size.height * scale) };
};

/** Where `rect` of the whole frame stands on a picture showing `crop`, as fractions of that picture. */
const toShown = (rect: EditRect, crop: EditRect): EditRect => ({
  x: (rect.x - crop.x) / crop.w,
  y: (rect.y - crop.y) / crop.h,
  w: rect.w / crop.w,
  h: rect.h / crop.h,
});

const fromShown = (rect: EditRect, crop: EditRect): EditRect => ({
  x: crop.x + rect.x * crop.w,
  y: crop.y + rect.y * crop.h,
  w: rect.w * crop.w,
  h: rect.h * crop.h,
});

const percentBox = (rect: EditRect): JSX.CSSProperties => ({
  left: `${rect.x * 100}%`,
  top: `${rect.y * 100}%`,
  width: `${rect.w * 100}%`,
  height: `${rect.h * 100}%`,
});

export function EditorPreview(props: EditorPreviewProps) {
  const { t } = useI18n();
  let video!: HTMLVideoElement;
  let canvas!: HTMLCanvasElement;
  let result: HTMLCanvasElement | undefined;
  let picture!: HTMLDivElement;
  let area!: HTMLDivElement;
  const [areaSize, setAreaSize] = createSignal({ width: 0, height: 0 });
  const document = props.store.document;
  const source = () => document.source;
  const canvasSize = () =>
    scaledToWidth(props.cropMode ? { width: source().width, height: source().height } : outputSize(document));
  const resultSize = () => {
    const size = outputSize(document);
    return { width: zoomResultWidth, height: Math.round((zoomResultWidth * size.height) / size.width) };
  };
  // The picture fitted into the free area, its aspect ratio kept.
  const fitted = () => {
    const { width, height } = canvasSize();
    const free = areaSize();
    if (free.width === 0 || free.height === 0) return { width: '100%', height: '100%' };
    const scale = Math.min(free.width / width, free.height / height);
    return { width: `${Math.floor(width * scale)}px`, height: `${Math.floor(height * scale)}px` };
  };

  // The current video frame at the source's size, from which both pictures are drawn.
  let frameCanvas: OffscreenCanvas | undefined;
  let frameRequest = 0;
  let drawing = false;
  let drawAgain = false;
  let disposed = false;

  // The element can tell of its data before its first picture reaches the page, and the engine then refuses
  // a frame of it: the draw is tried again on the next animation frames, for a while.
  const pictureTries = 60;
  let pictureMisses = 0;
  function currentPicture(): VideoFrame | undefined {
    try {
      const frame = new VideoFrame(video);
      pictureMisses = 0;
      return frame;
    } catch (error) {
      const notYet = error instanceof DOMException && error.name === 'InvalidStateError';
      if (!notYet || pictureMisses === pictureTries) {
        pictureMisses = 0;
        throw error;
      }
      pictureMisses++;
      drawAgain = true;
      return undefined;
    }
  }

  async function draw() {
    // Until the video has a picture there is nothing to draw.
    if (video.readyState < 2 || typeof VideoFrame === 'undefined') return;
    const context = canvas.getContext('2d');
    if (!context) return;
    const { width: sw, height: sh } = source();
    if (!frameCanvas || frameCanvas.width !== sw || frameCanvas.height !== sh)
      frameCanvas = new OffscreenCanvas(sw, sh);
    const frameContext = frameCanvas.getContext('2d');
    if (!frameContext) return;
    const frame = currentPicture();
    if (!frame) return;
    try {
      await drawVideoFrame(frameContext, frame, 0, 0, sw, sh);
    } finally {
      frame.close();
    }
    const { width, height } = canvasSize();
    const shown = props.cropMode ? { crop: null, censor: document.censor } : document;
    drawEditFrame(context, frameCanvas, sw, sh, props.sourceTime, shown, width, height);
    const resultContext = props.cropMode ? result?.getContext('2d') : undefined;
    if (resultContext) {
      const size = resultSize();
      drawEditFrame(resultContext, frameCanvas, sw, sh, props.sourceTime, document, size.width, size.height);
    }
  }

  // Redraws come together into one per animation frame; one asked for while a frame is drawn follows it.
  function redraw() {
    if (frameRequest || disposed) return;
    frameRequest = requestAnimationFrame(() => {
      frameRequest = 0;
      if (drawing) {
        drawAgain = true;
        return;
      }
      drawing = true;
      void draw()
        .catch((error: unknown) => console.error('preview frame not drawn', error))
        .finally(() => {
          drawing = false;
          if (drawAgain) {
            drawAgain = false;
            redraw();
          }
        });
    });
  }

  onMount(() => {
    props.onVideo(video);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() =>
      setAreaSize({ width: area.clientWidth, height: area.clientHeight }),
    );
    observer.observe(area);
    onCleanup(() => observer.disconnect());
  });
  onCleanup(() => {
    disposed = true;
    cancelAnimationFrame(frameRequest);
  });

  createEffect(
    on(
      () => props.sourceTime,
      (s) => {
        if (!props.playing && Math.abs(video.currentTime - s) > seekSlack) video.currentTime = s;
        else redraw();
      },
    ),
  );
  createEffect(
    on(
      () => [JSON.stringify(document.crop), JSON.stringify(document.censor), props.cropMode, canvasSize()],
      redraw,
      { defer: true },
    ),
  );

  // A drag of a box: `apply` gets the pointer's travel as fractions of the shown picture.
  function drag(event: PointerEvent, apply: (dx: number, dy: number) => void) {
    event.preventDefault();
    event.stopPropagation();
    const bounds = picture.getBoundingClientRect();
    const x0 = event.clientX;
    const y0 = event.clientY;
    const target = event.currentTarget as HTMLElement;
    target.setPointerCapture?.(event.pointerId);
    // The undo snapshot is taken at the first movement, so a press that moves nothing leaves no undo step.
    let moving = false;
    const move = (moved: PointerEvent) => {
      if (!moving) props.store.beginDrag();
      moving = true;
      apply((moved.clientX - x0) / (bounds.width || 1), (moved.clientY - y0) / (bounds.height || 1));
    };
    const end = () => {
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', end);
      target.removeEventListener('pointercancel', end);
      if (moving) props.store.endDrag();
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', end);
    target.addEventListener('pointercancel', end);
  }

  const crop = () => document.crop ?? wholeFrame;
  function dragCrop(event: PointerEvent, resize: boolean) {
    // A copy: the store changes its own objects in place while the drag runs.
    const start = { ...crop() };
    drag(event, (dx, dy) =>
      props.store.change((edit) =>
        resize
          ? setCrop(edit, start.x, start.y, start.w + dx)
          : setCrop(edit, start.x + dx, start.y + dy, start.w),
      ),
    );
  }

  const censorActive = () =>
    props.censor &&
    !props.cropMode &&
    props.censor.start <= props.sourceTime &&
    props.sourceTime <= props.censor.end
      ? props.censor
      : undefined;
  const censorShown = () => {
    const censor = censorActive();
    const rect = censor && interpolateKey(censor.keys, props.sourceTime);
    return rect ? toShown(rect, crop()) : undefined;
  };
  function dragCensor(event: PointerEvent, resize: boolean) {
    const censor = censorActive();
    const start = censorShown();
    if (!censor || !start) return;
    const time = props.sourceTime;
    drag(event, (dx, dy) => {
      const shown = resize
        ? { ...start, w: start.w + dx, h: start.h + dy }
        : { ...start, x: start.x + dx, y: start.y + dy };
      props.store.change((edit) => setCensorKey(edit, censor.id, time, fromShown(shown, crop())));
    });
  }

  return (
    <div ref={area} class="relative flex min-h-0 flex-1 items-center justify-center overflow-hidden bg-black">
      <video
        ref={video}
        src={fileUrl(props.clip.path)}
        muted
        preload="auto"
        class="hidden"
        onLoadedData={redraw}
        onSeeked={redraw}
      />
      <div ref={picture} class="relative" style={fitted()}>
        <canvas
          ref={canvas}
          data-role="preview"
          width={canvasSize().width}
          height={canvasSize().height}
          class="block h-full w-full"
          onClick={() => {
            if (!props.cropMode) props.onTogglePlay();
          }}
        />
        <Show when={props.cropMode}>
          <div
            data-role="crop-box"
            class="absolute cursor-move border-2"
            style={{ ...percentBox(crop()), 'border-color': cropColour }}
            onPointerDown={(event) => dragCrop(event, false)}
          >
            <button
              type="button"
              class="absolute left-1 top-1 rounded px-2 py-0.5 text-xs font-semibold text-black"
              style={{ background: cropColour }}
              onPointerDown={(event) => event.stopPropagation()}
              onClick={() => props.onCropDone()}
            >
              {t('clips.zoomDone')}
            </button>
            <span
              data-role="crop-corner"
              class="absolute -bottom-1.5 -right-1.5 size-3 cursor-nwse-resize"
              style={{ background: cropColour }}
              onPointerDown={(event) => dragCrop(event, true)}
            />
          </div>
          <figure class="absolute right-2 top-2 m-0 overflow-hidden rounded border border-white/30 bg-black">
            <canvas
              ref={result}
              width={resultSize().width}
              height={resultSize().height}
              style={{ width: `${zoomResultWidth}px` }}
            />
            <figcaption class="px-2 py-0.5 text-xs text-white">{t('clips.zoomResult')}</figcaption>
          </figure>
        </Show>
        <Show when={censorShown()}>
          {(rect) => (
            <div
              data-role="censor-box"
              class="absolute cursor-move border-2"
              style={{ ...percentBox(rect()), 'border-color': censorColours[censorActive()!.kind] }}
              onPointerDown={(event) => dragCensor(event, false)}
              onClick={(event) => event.stopPropagation()}
            >
              <span
                data-role="censor-corner"
                class="absolute -bottom-1.5 -right-1.5 size-3 cursor-nwse-resize"
                style={{ background: censorColours[censorActive()!.kind] }}
                onPointerDown={(event) => dragCensor(event, true)}
              />
            </div>
          )}
        </Show>
        <Show when={props.censor && !props.cropMode && !censorActive()}>
          <p class="absolute inset-x-0 bottom-2 text-center text-sm text-white drop-shadow">
            {t('clips.censorOutside')}
          </p>
        </Show>
      </div>
    </div>
  );
}
