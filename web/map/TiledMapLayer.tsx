// The game map drawn from downloaded tiles, in map coordinates (the parent
// scales and pans it); the map picture while no tiled map is loaded.
import { createMemo, For, onMount, Show, type JSX } from 'solid-js';
import { startTileCache, tiledMap } from './mapTileCache';
import { visibleTiles, type MapRect, type VisibleTile } from './visibleTiles';

export interface TiledMapLayerProps {
  rect: MapRect;
  /** Screen pixels per map unit. */
  scale: number;
  fallback: JSX.Element;
}

export function TiledMapLayer(props: TiledMapLayerProps) {
  onMount(startTileCache);
  let previous = new Map<string, VisibleTile>();
  // The same record for an unchanged tile keeps its image element, so a pan reloads nothing.
  const tiles = createMemo(() => {
    const map = tiledMap();
    const next = new Map<string, VisibleTile>();
    if (map) {
      for (const tile of visibleTiles(map, props.rect, props.scale, window.devicePixelRatio || 1)) {
        const kept = previous.get(tile.key);
        next.set(tile.key, kept && kept.url === tile.url ? kept : tile);
      }
    }
    previous = next;
    return [...next.values()];
  });
  return (
    <Show when={tiledMap()} fallback={props.fallback}>
      <For each={tiles()}>
        {(tile) => (
          <img
            src={tile.url}
            alt=""
            draggable={false}
            data-tile={tile.key}
            style={{
              position: 'absolute',
              left: `${tile.left}px`,
              top: `${tile.top}px`,
              width: `${tile.size}px`,
              height: `${tile.size}px`,
              'max-width': 'none',
              'pointer-events': 'none',
            }}
          />
        )}
      </For>
    </Show>
  );
}
