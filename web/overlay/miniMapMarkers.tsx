// The marks the mini map draws over the map picture, in container pixels under its camera: QRR circles, other
// players, the own marker, lost signals and calls.
import { createMemo, For, Show } from 'solid-js';
import { callGlyphs } from '../dispatch/callGlyphs';
import { GlyphPath } from '../dispatch/GlyphPath';
import type { MapView } from '../map/MapBaseLayer';
import type { MapCall, MapPlayer } from '../map/live/mapLists';
import { playerLabel } from '../map/live/mapLists';
import { teamColor } from '../dispatch/cadCallHelpers';
import { angleDiff } from '../map/roadGeometry';
import type { MapPoint } from './overlayPayloads';
import type { LostSignal } from '../voice/realtime/mapFeed';

export const AMBER = '#f59e0b';
const OWN_FALLBACK = '#d1d5db';
const CALL_RADIUS = 9;
const GLYPH_PX = 12;

export interface Qrr {
  x: number;
  y: number;
  radius: number;
}

export interface DutyOf {
  status: unknown;
  plate: unknown;
}

const screen = (camera: MapView, point: MapPoint) => ({
  x: point.x * camera.z + camera.x,
  y: point.y * camera.z + camera.y,
});

export function QrrCircles(props: { camera: MapView; qrrs: readonly Qrr[] }) {
  return (
    <For each={props.qrrs}>
      {(qrr) => (
        <circle
          data-qrr
          cx={screen(props.camera, qrr).x}
          cy={screen(props.camera, qrr).y}
          r={Math.max(3, qrr.radius * props.camera.z)}
          fill={AMBER}
          fill-opacity="0.15"
          stroke={AMBER}
          stroke-width="1.5"
        />
      )}
    </For>
  );
}

const textOf = (value: unknown) =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : '';

export function PlayerDots(props: {
  camera: MapView;
  players: readonly MapPlayer[];
  duties: Record<string, DutyOf>;
  interactive: boolean;
}) {
  return (
    <For each={props.players}>
      {(player) => {
        const duty = () => props.duties[player.id];
        const status = () => textOf(duty()?.status);
        const at = () => screen(props.camera, player);
        const tooltip = () =>
          [playerLabel(player), status(), textOf(duty()?.plate)].filter((line) => line !== '').join('\n');
        return (
          <g data-player={player.id}>
            <Show when={status()}>
              <circle cx={at().x} cy={at().y} r="7" fill={AMBER} fill-opacity="0.35" />
            </Show>
            <circle
              cx={at().x}
              cy={at().y}
              r="4"
              fill={player.color}
              stroke={status() ? AMBER : '#000'}
              stroke-width={status() ? 1.5 : 1}
            >
              <Show when={props.interactive}>
                <title>{tooltip()}</title>
              </Show>
            </circle>
          </g>
        );
      }}
    </For>
  );
}

/** The own marker: a dot, or an arrow that turns the short way round to each new heading. */
export function OwnMarker(props: {
  camera: MapView;
  at: MapPoint;
  color: string | null;
  arrow: boolean;
  heading: number | null;
}) {
  let shown = 0;
  const unwrapped = createMemo(() => {
    if (props.heading === null) return shown;
    shown += angleDiff(shown, props.heading);
    return shown;
  });
  const at = () => screen(props.camera, props.at);
  const colour = () => props.color ?? OWN_FALLBACK;
  return (
    <g data-own-marker={props.arrow && props.heading !== null ? 'arrow' : 'dot'}>
      <Show
        when={props.arrow && props.heading !== null}
        fallback={<circle cx={at().x} cy={at().y} r="5" fill={colour()} stroke="#fff" stroke-width="1.5" />}
      >
        <g
          style={{
            transform: `translate(${at().x}px, ${at().y}px) rotate(${unwrapped()}deg)`,
            transition: 'transform 250ms linear',
          }}
        >
          <path d="M0 -8 L6 6 L0 3 L-6 6 Z" fill={colour()} stroke="#fff" stroke-width="1.5" />
        </g>
      </Show>
    </g>
  );
}

export function LostSignals(props: { camera: MapView; lost: readonly LostSignal[] }) {
  return (
    <For each={props.lost}>
      {(signal) => (
        <circle
          data-lost-signal={signal.id}
          cx={screen(props.camera, signal).x}
          cy={screen(props.camera, signal).y}
          r="6"
          fill="none"
          stroke={teamColor(signal.team).color}
          stroke-width="1.5"
          stroke-dasharray="3 2"
        />
      )}
    </For>
  );
}

export function CallMarkers(props: {
  camera: MapView;
  calls: readonly MapCall[];
  respondingTo: number | null;
  onHover?: (call: MapCall | null) => void;
  onRespond?: (call: MapCall) => void;
}) {
  return (
    <For each={props.calls}>
      {(call) => {
        const at = () => screen(props.camera, call);
        const responding = () => call.callNumber !== null && call.callNumber === props.respondingTo;
        return (
          <g
            data-call={call.key}
            data-responding={responding() ? '' : undefined}
            style={{ 'pointer-events': props.onHover ? 'auto' : 'none', cursor: 'pointer' }}
            onPointerEnter={() => props.onHover?.(call)}
            onPointerLeave={() => props.onHover?.(null)}
            onDblClick={(event) => {
              event.stopPropagation();
              props.onRespond?.(call);
            }}
          >
            <circle
              cx={at().x}
              cy={at().y}
              r={CALL_RADIUS}
              fill={call.color}
              stroke={responding() ? AMBER : '#111827'}
              stroke-width={responding() ? 3 : 1.5}
            />
            <GlyphPath
              glyph={callGlyphs[call.kind]}
              transform={`translate(${at().x - GLYPH_PX / 2} ${at().y - GLYPH_PX / 2}) scale(${GLYPH_PX / 24})`}
            />
          </g>
        );
      }}
    </For>
  );
}
