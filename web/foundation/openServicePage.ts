// The service's own pages (terms, privacy) open outside the app: the desktop
// window must stay on the app, and a browser tab must not reach back into it.
import { isDesktopShell } from '../platform/desktopHost';
import { openUrl } from '../shell/opener';
import { serviceOrigin } from './serviceOrigin';

export function openServicePage(path: string): void {
  const url = serviceOrigin() + path;
  if (isDesktopShell()) void openUrl(url).catch((error) => console.error('Cannot open', url, error));
  else window.open(url, '_blank', 'noopener,noreferrer');
}
