// The service's own pages (terms, privacy) open outside the app.
import { openLink } from './openLink';
import { serviceOrigin } from './serviceOrigin';

export function openServicePage(path: string): void {
  openLink(serviceOrigin() + path);
}
