// An area's corners drawn over the game map: the outline in the area's
// colour and each corner as a numbered circle, in a square whose margin the
// zoom buttons change.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { IconButton, PathIcon } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { Corner } from '../mapAreas';
import { MapBaseLayer } from '../MapBaseLayer';
import { DEFAULT_ZOOM_STEP, PREVIEW_ZOOM_STEPS, previewSquare } from './previewView';

/** The preview's side on screen, in CSS pixels. */
export const PREVIEW_PX = 320;
const CORNER_RADIUS = 0.012;
const NUMBER_SIZE = 0.04;

const plusPath = 'M12 5v14M5 12h14';
const minusPath = 'M5 12h14';

export function AreaPreview(props: { corners: Corner[]; colour: string }) {
  const { t } = useI18n();
  const [stepIndex, setStepIndex] = createSignal(PREVIEW_ZOOM_STEPS.indexOf(DEFAULT_ZOOM_STEP));
  const square = createMemo(() => previewSquare(props.corners, PREVIEW_ZOOM_STEPS[stepIndex()]));
  const zoomBy = (change: number) =>
    setStepIndex((index) => Math.min(PREVIEW_ZOOM_STEPS.length - 1, Math.max(0, index + change)));
  return (
    <Show when={square()}>
      {(shown) => {
        const z = () => PREVIEW_PX / shown().side;
        const left = () => shown().cx - shown().side / 2;
        const top = () => shown().cy - shown().side / 2;
        const view = () => ({ x: -left() * z(), y: -top() * z(), z: z() });
        const radius = () => shown().side * CORNER_RADIUS;
        const points = () => props.corners.map(([x, y]) => `${x},${y}`).join(' ');
        return (
          <div class="flex items-start gap-2">
            <div
              data-area-preview=""
              class="relative shrink-0 overflow-hidden rounded-md bg-neutral-800"
              style={{ width: `${PREVIEW_PX}px`, height: `${PREVIEW_PX}px` }}
            >
              <MapBaseLayer view={view()} width={PREVIEW_PX} height={PREVIEW_PX} />
              <svg
                viewBox={`${left()} ${top()} ${shown().side} ${shown().side}`}
                width={PREVIEW_PX}
                height={PREVIEW_PX}
                class="absolute inset-0"
                aria-label={t('settings.areas.preview')}
                role="img"
              >
                <polygon
                  points={points()}
                  fill={props.colour}
                  fill-opacity="0.25"
                  stroke={props.colour}
                  stroke-width={radius() / 3}
                />
                <For each={props.corners}>
                  {([x, y], index) => (
                    <g data-corner={index() + 1}>
                      <circle
                        cx={x}
                        cy={y}
                        r={radius()}
                        fill={props.colour}
                        stroke="white"
                        stroke-width={radius() / 4}
                      />
                      <text
                        x={x + radius() * 1.5}
                        y={y - radius() * 1.5}
                        font-size={String(shown().side * NUMBER_SIZE)}
                        font-weight="bold"
                        fill="white"
                        stroke="black"
                        stroke-width={radius() / 4}
                        paint-order="stroke"
                      >
                        {index() + 1}
                      </text>
                    </g>
                  )}
                </For>
              </svg>
            </div>
            <div class="flex flex-col gap-1">
              <IconButton
                title={t('settings.areas.zoomIn')}
                disabled={stepIndex() === 0}
                onClick={() => zoomBy(-1)}
              >
                <PathIcon d={plusPath} class="size-4" />
              </IconButton>
              <IconButton
                title={t('settings.areas.zoomOut')}
                disabled={stepIndex() === PREVIEW_ZOOM_STEPS.length - 1}
                onClick={() => zoomBy(1)}
              >
                <PathIcon d={minusPath} class="size-4" />
              </IconButton>
            </div>
          </div>
        );
      }}
    </Show>
  );
}
