// The tiles host, an outside community site. In the desktop host it is the
// host's own setting, handed to every page; elsewhere the built-in address.
import { getShell } from '../shell/shell';

const BUILT_IN_TILES_ORIGIN = 'https://tiles.corvane.app';

export function tilesOrigin(): string {
  const fromHost = getShell()?.pageConfig.tilesOrigin;
  return typeof fromHost === 'string' && fromHost ? fromHost.replace(/\/+$/, '') : BUILT_IN_TILES_ORIGIN;
}
