// The tile cache of the page it is evaluated in, for the map-tiles suite to drive.
import {
  cancelTileDownload,
  deleteTileMap,
  downloadTilePackage,
  selectedTileMap,
  tileDownloadProgress,
  tiledMap,
} from '../../../web/map/mapTileCache';

Object.assign(window, {
  tileDesk: {
    download: downloadTilePackage,
    // Starts a download without waiting for it.
    start: (map: 'summer' | 'fall2026', maxLevel: number) => void downloadTilePackage(map, maxLevel),
    progress: tileDownloadProgress,
    cancel: cancelTileDownload,
    remove: deleteTileMap,
    selection: selectedTileMap,
    maxLevel: () => tiledMap()?.maxLevel ?? null,
    tileUrl: (z: number, x: number, y: number) => tiledMap()?.url(z, x, y) ?? null,
  },
});
