// The player markers on one canvas the size of the view. A change of the markers, the camera or the size asks
// for one drawing in the next animation frame, however many wheel or pointer events came before it.
import { createEffect, onCleanup } from 'solid-js';
import type { MapView } from '../MapBaseLayer';
import { createMarkerPainter, type DrawnMarker } from './markerSprites';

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
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(props.width * ratio);
    const height = Math.round(props.height * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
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
