// The lost-signal marks on one canvas the size of the view: a dashed ring in the team's colour and the countdown
// beside it. A change of the marks, their countdowns, the camera or the size asks for one drawing in the next
// animation frame, so that five hundred marks cost a pan no more than the player markers do.
import { createEffect, onCleanup } from 'solid-js';
import { teamColor } from '../../dispatch/cadCallHelpers';
import type { LostSignal } from '../../voice/realtime/mapFeed';
import type { MapView } from '../MapBaseLayer';
import { fitCanvas } from './fitCanvas';

export interface LostSignalCanvasProps {
  lost: readonly LostSignal[];
  /** The countdown text of a mark. */
  label: (signal: LostSignal) => string;
  camera: MapView;
  width: number;
  height: number;
}

const RING_RADIUS_PX = 7;
const LABEL_GAP_PX = 4;
/** Marks this far off the view still show their label's start. */
const CULL_MARGIN_PX = 200;

export function LostSignalCanvas(props: LostSignalCanvasProps) {
  let canvas: HTMLCanvasElement | undefined;
  let frame = 0;
  onCleanup(() => cancelAnimationFrame(frame));

  const draw = () => {
    frame = 0;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const ratio = fitCanvas(canvas, props.width, props.height);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, props.width, props.height);
    context.lineWidth = 2;
    context.setLineDash([3, 2]);
    context.font = '11px sans-serif';
    context.textBaseline = 'middle';
    const { x: cx, y: cy, z } = props.camera;
    for (const signal of props.lost) {
      const x = cx + signal.x * z;
      const y = cy + signal.y * z;
      if (x < -CULL_MARGIN_PX || y < -CULL_MARGIN_PX || x > props.width + CULL_MARGIN_PX) continue;
      if (y > props.height + CULL_MARGIN_PX) continue;
      context.strokeStyle = teamColor(signal.team).color;
      context.beginPath();
      context.arc(x, y, RING_RADIUS_PX, 0, 2 * Math.PI);
      context.stroke();
      context.fillStyle = 'rgba(255, 255, 255, 0.8)';
      context.fillText(props.label(signal), x + RING_RADIUS_PX + LABEL_GAP_PX, y);
    }
  };

  createEffect(() => {
    void [props.lost, props.camera, props.width, props.height];
    for (const signal of props.lost) props.label(signal);
    if (!frame) frame = requestAnimationFrame(draw);
  });

  return (
    <canvas
      ref={canvas}
      data-lost-signals
      aria-hidden="true"
      class="pointer-events-none absolute left-0 top-0"
      style={{ width: `${props.width}px`, height: `${props.height}px` }}
    />
  );
}
