// The live map's camera as reactive state: the view's size, the camera, whether the user moved it, and the
// animated moves of the buttons and the search. A gesture cancels a running animation.
import { createSignal, onCleanup } from 'solid-js';
import type { MapView } from '../MapBaseLayer';
import {
  ANIMATION_MS,
  blendCamera,
  centreOn,
  easeOutCubic,
  fitCamera,
  resizedCamera,
  wheelFactor,
  zoomAbout,
} from './mapCamera';

export type MapCameraControl = ReturnType<typeof createMapCameraControl>;

export function createMapCameraControl() {
  const [size, setSize] = createSignal({ width: 0, height: 0 });
  const [camera, setCamera] = createSignal<MapView>(fitCamera(0, 0));
  let userMoved = false;
  let frame = 0;

  const cancelAnimation = () => {
    cancelAnimationFrame(frame);
    frame = 0;
  };
  onCleanup(cancelAnimation);

  function animateTo(target: MapView) {
    cancelAnimation();
    const from = camera();
    const started = performance.now();
    const step = (now: number) => {
      const t = Math.min(1, Math.max(0, (now - started) / ANIMATION_MS));
      setCamera(blendCamera(from, target, easeOutCubic(t)));
      frame = t < 1 ? requestAnimationFrame(step) : 0;
    };
    frame = requestAnimationFrame(step);
  }

  /** A gesture moves the camera at once and marks the view as moved by the user. */
  function move(next: MapView) {
    cancelAnimation();
    userMoved = true;
    setCamera(next);
  }

  const centre = () => ({ x: size().width / 2, y: size().height / 2 });

  return {
    camera,
    size,
    resize(width: number, height: number) {
      const before = size();
      if (before.width === width && before.height === height) return;
      setSize({ width, height });
      cancelAnimation();
      setCamera(resizedCamera(camera(), before, { width, height }, userMoved));
    },
    pan(dx: number, dy: number) {
      const { x, y, z } = camera();
      move({ x: x + dx, y: y + dy, z });
    },
    zoomAt(factor: number, px: number, py: number) {
      move(zoomAbout(camera(), factor, px, py));
    },
    wheel(deltaY: number, deltaMode: number, px: number, py: number) {
      move(zoomAbout(camera(), wheelFactor(deltaY, deltaMode, size().height), px, py));
    },
    /** The zoom buttons: about the view's centre, animated. */
    zoomButton(factor: number) {
      userMoved = true;
      animateTo(zoomAbout(camera(), factor, centre().x, centre().y));
    },
    /** Centres the map point at zoom z, animated. */
    centreAt(mx: number, my: number, z: number) {
      userMoved = true;
      animateTo(centreOn(mx, my, z, size().width, size().height));
    },
    reset() {
      userMoved = false;
      animateTo(fitCamera(size().width, size().height));
    },
  };
}
