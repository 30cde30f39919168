// A spot on the game map, marked with a click: the wheel zooms around the pointer, a drag of 4 pixels or more pans,
// and a click without panning inside the map's square marks the spot there.
import { createSignal, onCleanup, onMount, Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { MapBaseLayer, type MapView } from '../../map/MapBaseLayer';
import type { MapSpot } from './feedbackReport';
import { fittedView, fittedZoom, spotAt, spotView, wheelView } from './spotPickerView';

const PANEL_HEIGHT = 224;
const PAN_THRESHOLD = 4;
const pinIcon =
  'M12 22s-7-6.2-7-12a7 7 0 0 1 14 0c0 5.8-7 12-7 12zM12 7.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 0 0 0-5z';

interface Gesture {
  pointer: number;
  clientX: number;
  clientY: number;
  view: MapView;
  panning: boolean;
}

export function MapSpotPicker(props: {
  value: MapSpot | null;
  onChange: (spot: MapSpot | null) => void;
  disabled?: boolean;
}) {
  const { t } = useI18n();
  const [width, setWidth] = createSignal(0);
  const [view, setView] = createSignal<MapView | null>(null);
  let panel!: HTMLDivElement;
  let gesture: Gesture | null = null;

  // How much larger the panel shows than its layout size, as under a zoomed window.
  const cssScale = () => {
    const shown = panel.getBoundingClientRect().width;
    return panel.offsetWidth === 0 || shown === 0 ? 1 : shown / panel.offsetWidth;
  };
  const panelPoint = (event: { clientX: number; clientY: number }) => {
    const box = panel.getBoundingClientRect();
    const scale = cssScale();
    return { x: (event.clientX - box.left) / scale, y: (event.clientY - box.top) / scale };
  };

  const measure = () => {
    const measured = panel.offsetWidth;
    setWidth(measured);
    if (!view() && measured > 0)
      setView(
        props.value ? spotView(measured, PANEL_HEIGHT, props.value) : fittedView(measured, PANEL_HEIGHT),
      );
  };

  const onWheel = (event: WheelEvent) => {
    const current = view();
    if (props.disabled || !current) return;
    event.preventDefault();
    const at = panelPoint(event);
    setView(wheelView(current, event.deltaY, at.x, at.y, fittedZoom(width(), PANEL_HEIGHT)));
  };

  onMount(() => {
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(panel);
    // A passive listener could not keep the page from scrolling while the wheel zooms.
    panel.addEventListener('wheel', onWheel, { passive: false });
    onCleanup(() => {
      observer?.disconnect();
      panel.removeEventListener('wheel', onWheel);
    });
  });

  const onPointerDown = (event: PointerEvent) => {
    const current = view();
    if (props.disabled || event.button !== 0 || !current) return;
    gesture = {
      pointer: event.pointerId,
      clientX: event.clientX,
      clientY: event.clientY,
      view: current,
      panning: false,
    };
    panel.setPointerCapture?.(event.pointerId);
  };

  const onPointerMove = (event: PointerEvent) => {
    if (!gesture || event.pointerId !== gesture.pointer) return;
    const scale = cssScale();
    const dx = (event.clientX - gesture.clientX) / scale;
    const dy = (event.clientY - gesture.clientY) / scale;
    if (!gesture.panning && Math.hypot(dx, dy) < PAN_THRESHOLD) return;
    gesture.panning = true;
    setView({ ...gesture.view, x: gesture.view.x + dx, y: gesture.view.y + dy });
  };

  const onPointerUp = (event: PointerEvent) => {
    const ended = gesture;
    gesture = null;
    const current = view();
    if (!ended || event.pointerId !== ended.pointer || ended.panning || !current) return;
    const at = panelPoint(event);
    const spot = spotAt(current, at.x, at.y);
    if (spot) props.onChange(spot);
  };

  const pinPlace = () => {
    const current = view();
    const spot = props.value;
    if (!current || !spot) return null;
    return { left: `${current.x + spot.x * current.z}px`, top: `${current.y + spot.y * current.z}px` };
  };

  return (
    <div>
      <div
        ref={panel}
        role="group"
        aria-label={t('mapPicker.label')}
        aria-disabled={props.disabled ? 'true' : undefined}
        data-spot-picker=""
        class={cx(
          'relative w-full touch-none select-none overflow-hidden rounded-lg bg-neutral-800',
          props.disabled ? 'pointer-events-none opacity-50' : 'cursor-crosshair',
        )}
        style={{ height: `${PANEL_HEIGHT}px` }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={() => (gesture = null)}
      >
        <Show when={view()}>
          {(shown) => <MapBaseLayer view={shown()} width={width()} height={PANEL_HEIGHT} />}
        </Show>
        <Show when={pinPlace()}>
          {(place) => (
            <span
              data-spot-pin=""
              class="pointer-events-none absolute -translate-x-1/2 -translate-y-full text-danger drop-shadow"
              style={place()}
            >
              <PathIcon d={pinIcon} class="size-7" />
            </span>
          )}
        </Show>
      </div>
      <p class="mt-1.5 flex items-center gap-2 text-xs text-fg-muted">
        {t(props.value ? 'mapPicker.marked' : 'mapPicker.hint')}
        <Show when={props.value && !props.disabled}>
          <button
            type="button"
            class="font-medium text-link hover:underline"
            onClick={() => props.onChange(null)}
          >
            {t('mapPicker.clear')}
          </button>
        </Show>
      </p>
    </div>
  );
}
