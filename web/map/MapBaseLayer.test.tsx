import { fireEvent, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../i18n/I18nProvider';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { installTileDisk, TILES_ROOT } from './fakeTileDisk';
import { MapBaseLayer, type MapView } from './MapBaseLayer';
import { loadTiledMap, tiledMap } from './mapTileCache';
import { visibleTiles, type MapRect } from './visibleTiles';
import { MAP_TILE_SPECS } from './tileSpecs';

const picture = vi.hoisted(() => ({ broken: 0 }));
vi.mock('./mapImageCache', async () => {
  const { createSignal } = await import('solid-js');
  const [url, setUrl] = createSignal('');
  return {
    mapImageUrl: url,
    mapImageMissing: () => url() === '',
    mapImageBroken: () => void picture.broken++,
    setPictureForTests: setUrl,
  };
});
const { setPictureForTests } = (await import('./mapImageCache')) as unknown as {
  setPictureForTests: (url: string) => void;
};

function renderLayer(view: MapView) {
  const [current, setView] = createSignal(view);
  const rendered = render(() => (
    <I18nProvider>
      <MapBaseLayer view={current()} width={400} height={300} />
    </I18nProvider>
  ));
  const plane = () => rendered.container.querySelector('[data-map-plane]') as HTMLElement;
  return { ...rendered, setView, plane };
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  setPictureForTests('');
  picture.broken = 0;
});
afterEach(() => setShellForTests(undefined));

describe('MapBaseLayer', () => {
  it('shows the loading note while the picture is missing, then the picture; a load error reports it', async () => {
    setShellForTests(null);
    const view = renderLayer({ x: 10, y: 20, z: 0.5 });
    await loadTiledMap();
    expect(view.getByText('Loading the map…')).toBeTruthy();
    setPictureForTests('blob:map');
    const image = view.container.querySelector('[data-map-picture]') as HTMLImageElement;
    expect(image.getAttribute('src')).toBe('blob:map');
    expect(view.queryByText('Loading the map…')).toBeNull();
    fireEvent.error(image);
    expect(picture.broken).toBe(1);
    const base = view.container.querySelector('[data-map-base]') as HTMLElement;
    expect(base.style.pointerEvents).toBe('none');
  });

  it('places the map by the view and draws the tiles of the visible rectangle', async () => {
    const summer = MAP_TILE_SPECS.summer;
    const bus = createFakeBus();
    const disk = installTileDisk(bus);
    const put = (name: string, value: unknown) =>
      disk.files.set(`${TILES_ROOT}/summer/${name}`, new TextEncoder().encode(JSON.stringify(value)));
    put('done.json', { maxLevel: 5, at: 1 });
    put('meta.json', {
      grid: Object.fromEntries(summer.grid.map((g, z) => [z, g])),
      present: Object.fromEntries(summer.grid.map((g, z) => [z, '1'.repeat(g * g)])),
    });
    setShellForTests(bus.window('main'));
    localStorage.setItem('tolvo-map-tiles', JSON.stringify({ map: 'summer', maxLevel: 5 }));
    setPictureForTests('blob:map');
    const view = renderLayer({ x: 0, y: 0, z: 2 });
    await loadTiledMap();
    expect(view.container.querySelector('[data-map-picture]')).toBeNull();
    expect(view.plane().style.transform).toBe('translate(0px, 0px) scale(2)');
    const keys = () =>
      [...view.container.querySelectorAll('[data-tile]')].map((tile) => tile.getAttribute('data-tile'));
    const expected = (rect: MapRect) =>
      visibleTiles(tiledMap()!, rect, 2, window.devicePixelRatio || 1).map((tile) => tile.key);
    expect(keys()).toEqual(expected({ x0: 0, y0: 0, x1: 200, y1: 150 }));
    // The visible rectangle follows a pan: map units -x/z .. (width - x)/z.
    view.setView({ x: -8000, y: -6000, z: 2 });
    expect(view.plane().style.transform).toBe('translate(-8000px, -6000px) scale(2)');
    expect(keys()).toEqual(expected({ x0: 4000, y0: 3000, x1: 4200, y1: 3150 }));
    expect(keys()).not.toEqual(expected({ x0: 0, y0: 0, x1: 200, y1: 150 }));
  });
});
