// The overlay controller's place in the signed-in desktop layout: it runs only inside the desktop host.
import { isDesktopHost } from '../platform/desktopHost';
import { createOverlayController } from './overlayController';
import { useOverlaySources } from './overlaySourcesAdapter';

export function OverlayController() {
  if (isDesktopHost()) createOverlayController(useOverlaySources());
  return null;
}
