// The player markers on one canvas the size of the view. A change of the markers, the camera or the size asks
// for one drawing in the next animation frame, however many wheel or pointer events came before it.
import { createEffect, onCleanup } from 'solid-js';
import type { MapView } from '../MapBaseLayer';
import { createMarkerPainter, type DrawnMarker } from './markerSprites';
import { fitCanvas } from './fitCanvas';

export interface PlayerMarkerCanvasProps {
  markers: readonly DrawnMarker[];
  camera: MapView;
  width: number;
  height: number;
}

export function PlayerMarkerCanvas(props: PlayerMarkerCanvasProps) {
  let canvas: HTMLCanvasElement | undefined;
  const paint = createMarkerPainter(() => document.createElement('canvas'));
  let frame = 0;
  onCleanup(() => cancelAnimationFrame(frame));

  const draw = () => {
    frame = 0;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const ratio = fitCanvas(canvas, props.width, props.height);
    paint(context, props.markers, props.camera, props.width, props.height, ratio);
  };

  createEffect(() => {
    void [props.markers, props.camera, props.width, props.height];
    if (!frame) frame = requestAnimationFrame(draw);
  });

  return (
    <canvas
      ref={canvas}
      data-player-markers
      aria-hidden="true"
      class="pointer-events-none absolute left-0 top-0"
      style={{ width: `${props.width}px`, height: `${props.height}px` }}
    />
  );
}
