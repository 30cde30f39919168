// Road alerts drawn inside a map's SVG: a stretch as a dark casing under a dashed line in the alert's colour, a
// zone as a faint fill with a dashed outline, and every alert's round badge with its glyph. The geometry is in
// map units under one scale, and every width is divided by it, so lines keep their size on screen at any zoom.
import { createMemo, For, Show } from 'solid-js';
import { GlyphPath } from '../dispatch/GlyphPath';
import { alertAnchor, alertColor, kindInfo, readRoadAlerts } from './roadAlerts';

const BADGE_RADIUS_PX = 11;
const GLYPH_PX = 14;
const BADGE_OUTLINE = '#111827';

const pointList = (points: readonly (readonly number[])[]) => points.map(([x, y]) => `${x},${y}`).join(' ');

/** `alerts` as received: records that cannot be read as alerts are not drawn. */
export function AlertLayer(props: { alerts: readonly unknown[]; scale: number }) {
  const px = (value: number) => value / props.scale;
  const alerts = createMemo(() => readRoadAlerts(props.alerts));
  return (
    <g data-road-alerts transform={`scale(${props.scale})`}>
      <For each={alerts()}>
        {(alert) => {
          const colour = () => alertColor(alert);
          const anchor = () => alertAnchor(alert);
          return (
            <g data-road-alert={alert.id}>
              <Show when={alert.shape === 'section' && alert.points.length >= 2}>
                <polyline
                  points={pointList(alert.points)}
                  fill="none"
                  stroke="#000"
                  stroke-opacity="0.65"
                  stroke-width={px(9)}
                  stroke-linecap="round"
                  stroke-linejoin="round"
                />
                <polyline
                  data-alert-stretch
                  points={pointList(alert.points)}
                  fill="none"
                  stroke={colour()}
                  stroke-width={px(5.5)}
                  stroke-dasharray={`${px(12)} ${px(9)}`}
                  stroke-linejoin="round"
                />
              </Show>
              <Show when={alert.shape === 'zone'}>
                <polygon
                  data-alert-zone
                  points={pointList(alert.points)}
                  fill={colour()}
                  fill-opacity="0.2"
                  stroke={colour()}
                  stroke-width={px(2.5)}
                  stroke-dasharray={`${px(10)} ${px(7)}`}
                />
              </Show>
              <circle
                data-alert-badge
                cx={anchor()[0]}
                cy={anchor()[1]}
                r={px(BADGE_RADIUS_PX)}
                fill={colour()}
                stroke={BADGE_OUTLINE}
                stroke-width={px(2)}
              />
              <GlyphPath
                glyph={kindInfo(alert.kind).glyph}
                transform={`translate(${anchor()[0] - px(GLYPH_PX / 2)} ${anchor()[1] - px(GLYPH_PX / 2)}) scale(${px(GLYPH_PX / 24)})`}
              />
            </g>
          );
        }}
      </For>
    </g>
  );
}
