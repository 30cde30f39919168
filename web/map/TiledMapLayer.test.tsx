import { render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { installTileDisk, TILES_ROOT } from './fakeTileDisk';
import { loadTiledMap } from './mapTileCache';
import { MAP_TILE_SPECS } from './tileSpecs';
import { TiledMapLayer } from './TiledMapLayer';

const summer = MAP_TILE_SPECS.summer;
const meta = {
  grid: Object.fromEntries(summer.grid.map((g, z) => [z, g])),
  present: Object.fromEntries(summer.grid.map((g, z) => [z, '1'.repeat(g * g)])),
};

function renderLayer() {
  const [rect, setRect] = createSignal({ x0: 0, y0: 0, x1: 200, y1: 200 });
  const view = render(() => (
    <TiledMapLayer rect={rect()} scale={4} fallback={<img data-testid="picture" alt="" />} />
  ));
  return { ...view, setRect };
}

beforeEach(() => localStorage.clear());
afterEach(() => setShellForTests(undefined));

describe('TiledMapLayer', () => {
  it('shows the map picture in a browser', async () => {
    setShellForTests(null);
    localStorage.setItem('tolvo-map-tiles', JSON.stringify({ map: 'summer', maxLevel: 5 }));
    const view = renderLayer();
    await loadTiledMap();
    expect(view.getByTestId('picture')).toBeTruthy();
    expect(view.container.querySelector('[data-tile]')).toBeNull();
  });

  it('draws the tiles and keeps the image of a tile that stays visible while panning', async () => {
    const bus = createFakeBus();
    const disk = installTileDisk(bus);
    const put = (name: string, value: unknown) =>
      disk.files.set(`${TILES_ROOT}/summer/${name}`, new TextEncoder().encode(JSON.stringify(value)));
    put('done.json', { maxLevel: 5, at: 1 });
    put('meta.json', meta);
    setShellForTests(bus.window('main'));
    localStorage.setItem('tolvo-map-tiles', JSON.stringify({ map: 'summer', maxLevel: 5 }));
    const view = renderLayer();
    // The first test's layer has already started the cache of this page.
    await loadTiledMap();
    expect(view.container.querySelector('[data-tile]')).not.toBeNull();
    expect(view.queryByTestId('picture')).toBeNull();
    const image = (key: string) => view.container.querySelector(`[data-tile="${key}"]`) as HTMLImageElement;
    const kept = image('5/0_0');
    expect(kept.getAttribute('src')).toBe(
      'asset://localhost/' + encodeURIComponent(`${TILES_ROOT}/summer/z5/0_0.webp`),
    );
    expect(kept.draggable).toBe(false);
    expect(kept.style.left).toBe(`${-summer.ox / summer.s}px`);
    view.setRect({ x0: 100, y0: 100, x1: 300, y1: 300 });
    expect(image('5/0_0')).toBe(kept);
    view.setRect({ x0: 2000, y0: 2000, x1: 2200, y1: 2200 });
    expect(image('5/0_0')).toBeNull();
  });
});
