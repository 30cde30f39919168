// Outside addresses open outside the app: the desktop window must stay on the app, and a browser tab must
// not reach back into it.
import { isDesktopShell } from '../platform/desktopHost';
import { openUrl } from '../shell/opener';

/** Opens `url` in the system browser from the desktop host, else in a new tab without opener or referrer. */
export function openLink(url: string): void {
  if (isDesktopShell()) void openUrl(url).catch((error) => console.error('Cannot open', url, error));
  else window.open(url, '_blank', 'noopener,noreferrer');
}
