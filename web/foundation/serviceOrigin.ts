// The community service's origin. In the desktop host it is the host's own
// setting, so both halves of the program talk to the same service; a browser
// visit uses the value the bundle was built with.
import { getShell } from '../shell/shell';

const BUILT_IN_SERVICE_ORIGIN = 'https://api.corvane.app';

export function serviceOrigin(): string {
  const fromHost = getShell()?.pageConfig.serviceOrigin;
  if (typeof fromHost === 'string' && fromHost) return fromHost;
  return import.meta.env.VITE_SERVICE_ORIGIN || BUILT_IN_SERVICE_ORIGIN;
}
