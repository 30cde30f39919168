// The GPS view's map: the game map plane turned and tilted under the camera, and over it, projected point by
// point, the rest of the route in three strokes, the dashed line to a destination off the road, road alerts,
// other players, calls and QRRs when embedded, and the own marker.
import { createMemo, For, Index, Show } from 'solid-js';
import { callGlyphs } from '../dispatch/callGlyphs';
import { GlyphPath } from '../dispatch/GlyphPath';
import type { MapCall } from '../map/live/mapLists';
import { MapBaseLayer } from '../map/MapBaseLayer';
import { alertAnchor, alertColor, kindInfo, readRoadAlerts } from '../map/roadAlerts';
import type { Point } from '../map/roadGeometry';
import { pointAtDistance } from '../map/roadGeometry';
import { inView, planeTransform, project, projectLine, type GpsCamera, type Projected } from './gpsCamera';
import type { MeasuredRoute } from './gpsGuidance';
import { AMBER } from './miniMapMarkers';

export interface GpsMarker {
  id: string;
  x: number;
  y: number;
  color: string;
}

export interface GpsMapLayerProps {
  camera: GpsCamera;
  width: number;
  height: number;
  s: number;
  route: MeasuredRoute | null;
  along: number | null;
  destination: { x: number; y: number } | null;
  connector: boolean;
  alerts: readonly unknown[];
  players: readonly GpsMarker[];
  calls: readonly MapCall[];
  qrrs: readonly { x: number; y: number; radius: number }[];
  own: { x: number; y: number; heading: number } | null;
}

const pathOf = (run: readonly Projected[]) =>
  run.map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x.toFixed(1)} ${p.y.toFixed(1)}`).join('');

/** The route from `along` to its end. */
export function routeAhead(route: MeasuredRoute, along: number | null): Point[] {
  if (along === null || along <= 0) return route.points;
  const { shape } = route;
  const start = pointAtDistance(shape, along);
  const rest = route.points.filter((_, i) => shape.cum[i] > along);
  return [[start.x, start.y], ...rest];
}

export function GpsMapLayer(props: GpsMapLayerProps) {
  const side = () => 3 * Math.max(props.width, props.height);
  const at = (x: number, y: number) => {
    const p = project(props.camera, x, y);
    return p && inView(p, props.width, props.height) ? p : null;
  };
  const routeRuns = createMemo(() =>
    props.route
      ? projectLine(props.camera, routeAhead(props.route, props.along), props.width, props.height).map(pathOf)
      : [],
  );
  const connectorRuns = createMemo(() => {
    const points = props.route?.points;
    const end = points?.[points.length - 1];
    if (!props.connector || !end || !props.destination) return [];
    const line: Point[] = [end, [props.destination.x, props.destination.y]];
    return projectLine(props.camera, line, props.width, props.height).map(pathOf);
  });
  const alerts = createMemo(() => readRoadAlerts(props.alerts));
  const w = (px: number) => px * props.s;

  return (
    <>
      <div
        data-gps-plane
        style={{
          position: 'absolute',
          left: `${props.camera.anchorX - side() / 2}px`,
          top: `${props.camera.anchorY - side() / 2}px`,
          width: `${side()}px`,
          height: `${side()}px`,
          'transform-origin': '50% 50%',
          transform: planeTransform(props.camera),
        }}
      >
        <MapBaseLayer
          view={{
            x: side() / 2 - props.camera.cx * props.camera.zoom,
            y: side() / 2 - props.camera.cy * props.camera.zoom,
            z: props.camera.zoom,
          }}
          width={side()}
          height={side()}
        />
      </div>
      <svg
        data-gps-drawing
        width={props.width}
        height={props.height}
        style={{ position: 'absolute', inset: '0', 'pointer-events': 'none' }}
      >
        <defs>
          <linearGradient id="gps-route-line" x1="0" y1="0" x2="0" y2="1">
            <stop offset="0" stop-color="#60a5fa" />
            <stop offset="1" stop-color="#2563eb" />
          </linearGradient>
        </defs>
        <For each={routeRuns()}>
          {(d) => (
            <g data-route fill="none" stroke-linecap="round" stroke-linejoin="round">
              <path d={d} stroke="#93c5fd" stroke-opacity="0.3" stroke-width={w(16)} />
              <path d={d} stroke="#091322" stroke-opacity="0.9" stroke-width={w(10)} />
              <path d={d} stroke="url(#gps-route-line)" stroke-width={w(6)} />
            </g>
          )}
        </For>
        <For each={connectorRuns()}>
          {(d) => (
            <path
              data-connector
              d={d}
              fill="none"
              stroke="#93c5fd"
              stroke-width={w(3)}
              stroke-dasharray={`${w(6)} ${w(5)}`}
            />
          )}
        </For>
        <For each={props.qrrs}>
          {(qrr) => (
            <Show when={at(qrr.x, qrr.y)}>
              {(p) => (
                <circle
                  data-qrr
                  cx={p().x}
                  cy={p().y}
                  r={Math.max(3, qrr.radius * props.camera.zoom * p().scale)}
                  fill={AMBER}
                  fill-opacity="0.15"
                  stroke={AMBER}
                />
              )}
            </Show>
          )}
        </For>
        <For each={alerts()}>
          {(alert) => (
            <Show when={at(...alertAnchor(alert))}>
              {(p) => (
                <g data-road-alert={alert.id}>
                  <circle cx={p().x} cy={p().y} r={w(10)} fill={alertColor(alert)} stroke="#111827" />
                  <GlyphPath
                    glyph={kindInfo(alert.kind).glyph}
                    transform={`translate(${p().x - w(7)} ${p().y - w(7)}) scale(${w(14) / 24})`}
                  />
                </g>
              )}
            </Show>
          )}
        </For>
        <Index each={props.players}>
          {(player) => (
            <Show when={at(player().x, player().y)}>
              {(p) => (
                <circle
                  data-gps-player={player().id}
                  cx={p().x}
                  cy={p().y}
                  r={w(5)}
                  fill={player().color}
                  stroke="#000"
                />
              )}
            </Show>
          )}
        </Index>
        <For each={props.calls}>
          {(call) => (
            <Show when={at(call.x, call.y)}>
              {(p) => (
                <g data-gps-call={call.key}>
                  <circle cx={p().x} cy={p().y} r={w(9)} fill={call.color} stroke="#111827" />
                  <GlyphPath
                    glyph={callGlyphs[call.kind]}
                    transform={`translate(${p().x - w(6)} ${p().y - w(6)}) scale(${w(12) / 24})`}
                  />
                </g>
              )}
            </Show>
          )}
        </For>
        <Show when={props.own ? project(props.camera, props.own.x, props.own.y) : null}>
          {(p) => (
            <path
              data-gps-own
              d="M0 -11 L8 8 L0 4 L-8 8 Z"
              fill="#3b82f6"
              stroke="#fff"
              stroke-width="2"
              transform={`translate(${p().x} ${p().y}) rotate(${props.own!.heading + props.camera.rotation}) scale(${props.s})`}
            />
          )}
        </Show>
      </svg>
    </>
  );
}
