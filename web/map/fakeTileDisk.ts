// For tests: the shell's fs plug-in and the host's tile-folder commands over
// files in memory, as the host answers them.
import type { FakeBus } from '../shell/fakeShell';

export const TILES_ROOT = '/data/map-tiles';

export function installTileDisk(bus: FakeBus) {
  const files = new Map<string, Uint8Array>();
  const text = (path: string) => new TextDecoder().decode(files.get(path));
  const mapFolder = (map: unknown) => {
    if (map !== 'summer' && map !== 'fall2026') throw new Error('unknown map');
    return `${TILES_ROOT}/${map}`;
  };
  bus.handle('map_tiles_dir', () => TILES_ROOT);
  bus.handle('map_tiles_level', ({ map, z }) => {
    const folder = `${mapFolder(map)}/z${z}/`;
    return [...files.entries()]
      .filter(([path, bytes]) => path.startsWith(folder) && path.endsWith('.webp') && bytes.length > 0)
      .map(([path]) => path.slice(folder.length, -'.webp'.length));
  });
  bus.handle('map_tiles_size', ({ map }) => {
    const folder = mapFolder(map) + '/';
    return [...files.entries()].reduce(
      (sum, [path, bytes]) => sum + (path.startsWith(folder) ? bytes.length : 0),
      0,
    );
  });
  bus.handle('map_tiles_delete', ({ map }) => {
    const folder = mapFolder(map) + '/';
    for (const path of [...files.keys()]) if (path.startsWith(folder)) files.delete(path);
    return null;
  });
  bus.handle('plugin:fs|mkdir', () => undefined);
  bus.handle('plugin:fs|read_text_file', ({ path }) => {
    if (!files.has(path as string)) throw new Error('failed to open file ' + path);
    return text(path as string);
  });
  bus.handle('plugin:fs|write_text_file', ({ path, data }) => {
    files.set(path as string, new TextEncoder().encode(data as string));
  });
  bus.handle('plugin:fs|write_file', (_, call) => {
    files.set(decodeURIComponent(call.headers!['x-fs-path']), call.body!);
  });
  return { files, text };
}
