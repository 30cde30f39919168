// The high-resolution map card over a fake tile cache: the package rows while a download runs, stops and ends,
// the progress under the row it belongs to, the map chips, and the space used with its delete.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { I18nProvider } from '../../i18n/I18nProvider';
import type { TilePackageStatus, TileSelection } from '../../map/mapTileCache';
import type { TileDownloadProgress } from '../../map/tileDownload';
import type { TileMapName } from '../../map/tileSpecs';
import { TileMapSection } from './TileMapSection';

// The tile cache as the card sees it: the maps on disk, the selection, and one download at a time that the
// test moves on, stops or ends.
const cache = vi.hoisted(() => ({
  disk: {} as Record<TileMapName, TilePackageStatus>,
  selection: null as TileSelection | null,
  setProgress: (_: TileDownloadProgress | null) => {},
  progress: () => null as TileDownloadProgress | null,
  end: () => {},
}));
vi.mock('../../map/mapTileCache', async () => {
  const { createSignal } = await import('solid-js');
  const [progress, setProgress] = createSignal<TileDownloadProgress | null>(null);
  cache.progress = progress;
  cache.setProgress = setProgress;
  return {
    tileDownloadProgress: progress,
    tilePackageStatus: vi.fn(async (map: TileMapName) => ({ ...cache.disk[map] })),
    selectedTileMap: () => cache.selection,
    selectTileMap: vi.fn(async (selection: TileSelection | null) => void (cache.selection = selection)),
    downloadTilePackage: vi.fn(
      (map: TileMapName, maxLevel: number) =>
        new Promise<void>((resolve) => {
          const earlier = progress();
          const resumed = earlier?.map === map && earlier.maxLevel === maxLevel ? earlier : null;
          setProgress({
            map,
            maxLevel,
            total: 14_400,
            done: resumed?.done ?? 0,
            failed: 0,
            bytes: 0,
            running: true,
          });
          cache.end = resolve;
        }),
    ),
    cancelTileDownload: vi.fn(() => {
      setProgress({ ...progress()!, running: false });
      cache.end();
    }),
    deleteTileMap: vi.fn(async (map: TileMapName) => {
      cache.disk[map] = { maxLevel: null, bytes: 0 };
      if (cache.selection?.map === map) cache.selection = null;
    }),
    openTilesSite: vi.fn(),
  };
});
const tileCache = await import('../../map/mapTileCache');

const nothing = { maxLevel: null, bytes: 0 };

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  cache.disk = { summer: { ...nothing }, fall2026: { ...nothing } };
  cache.selection = null;
  cache.setProgress(null);
  vi.clearAllMocks();
});

afterEach(() => {
  cleanup();
  localStorage.clear();
});

async function mountCard() {
  const asked = vi.mocked(tileCache.tilePackageStatus).mock.calls.length;
  render(() => (
    <I18nProvider>
      <TileMapSection />
    </I18nProvider>
  ));
  await waitFor(() => expect(tileCache.tilePackageStatus).toHaveBeenCalledTimes(asked + 2));
}

const row = (key: string) => within(document.querySelector<HTMLElement>(`[data-tile-package="${key}"]`)!);
const button = (key: string) => row(key).queryByRole('button') as HTMLButtonElement | null;
const bar = (key: string) => row(key).queryByRole('progressbar')?.getAttribute('aria-valuenow') ?? null;
const chip = (name: string) => screen.getByRole('radio', { name }) as HTMLButtonElement;
const checkedChip = () =>
  screen.getAllByRole('radio').find((radio) => radio.getAttribute('aria-checked') === 'true');
const moveOn = (fields: Partial<TileDownloadProgress>) =>
  cache.setProgress({ ...cache.progress()!, ...fields });

describe('a download', () => {
  it('runs with Stop on its row and the other buttons disabled, and stopped halfway reads Resume with its bar', async () => {
    await mountCard();
    fireEvent.click(button('fallNormal')!);
    expect(tileCache.downloadTilePackage).toHaveBeenCalledWith('fall2026', 6);
    moveOn({ done: 7_200, bytes: 52_000_000 });
    expect(button('fallNormal')!.textContent).toBe('Stop');
    expect([button('summer')!.disabled, button('fallMax')!.disabled]).toEqual([true, true]);
    expect(bar('fallNormal')).toBe('50');
    expect(row('fallNormal').getByText('7,200 of 14,400 sections · 49.6 MB')).toBeTruthy();

    fireEvent.click(button('fallNormal')!);
    await waitFor(() => expect(tileCache.tilePackageStatus).toHaveBeenCalledTimes(4));
    expect(button('fallNormal')!.textContent).toBe('Resume');
    expect(bar('fallNormal')).toBe('50');
    expect([button('summer')!.disabled, button('fallMax')!.disabled]).toEqual([false, false]);
    fireEvent.click(button('fallNormal')!);
    expect(tileCache.downloadTilePackage).toHaveBeenLastCalledWith('fall2026', 6);
    expect(button('fallNormal')!.textContent).toBe('Stop');
  });

  it('that ends marks its package downloaded, drops its bar and shows the map it selected', async () => {
    await mountCard();
    fireEvent.click(button('summer')!);
    moveOn({ done: 14_400, running: false });
    cache.disk.summer = { maxLevel: 5, bytes: 90_000_000 };
    cache.selection = { map: 'summer', maxLevel: 5 };
    cache.end();
    await waitFor(() => expect(row('summer').queryByText('Downloaded')).toBeTruthy());
    expect(bar('summer')).toBeNull();
    await waitFor(() => expect(checkedChip()).toBe(chip('Summer')));
  });

  it.each<[string, Partial<TileDownloadProgress>, string]>([
    [
      'sections missing',
      { error: 'tiles', failed: 1_200 },
      '1,200 sections are missing. Press Resume to retry them.',
    ],
    ['an unreachable site', { error: 'meta' }, "The map site can't be reached right now. Try again later."],
    ['a disk that refuses', { error: 'write' }, "Couldn't save the map on this computer."],
  ])('that failed with %s says so under its own row only', async (_, fields, text) => {
    cache.setProgress({
      map: 'fall2026',
      maxLevel: 7,
      total: 10,
      done: 4,
      failed: 0,
      bytes: 0,
      running: false,
      ...fields,
    });
    await mountCard();
    expect(row('fallMax').getByText(text)).toBeTruthy();
    expect(bar('fallMax')).toBe('40');
    expect(button('fallMax')!.textContent).toBe('Resume');
    expect([bar('summer'), bar('fallNormal')]).toEqual([null, null]);
    expect(button('fallNormal')!.textContent).toBe('Download');
  });

  it('counts in the language of the page', async () => {
    localStorage.setItem('tolvo-locale', 'es');
    cache.setProgress({
      map: 'summer',
      maxLevel: 5,
      total: 14_400,
      done: 7_200,
      failed: 0,
      bytes: 52_000_000,
      running: true,
    });
    await mountCard();
    expect(row('summer').getByText('7200 de 14.400 secciones · 49,6 MB')).toBeTruthy();
  });
});

describe('the maps on disk', () => {
  it.each<[string, number | null, [string, string], boolean]>([
    ['the best quality', 7, ['Downloaded', 'Downloaded'], true],
    ['the normal quality', 6, ['Downloaded', 'Download'], true],
    ['the first level only', 0, ['Download', 'Download'], true],
    ['an unfinished first level', -1, ['Download', 'Download'], false],
    ['nothing', null, ['Download', 'Download'], false],
  ])('with %s of Fall 2026 (level %j)', async (_, maxLevel, [normal, best], choosable) => {
    cache.disk.fall2026 = { maxLevel, bytes: 1000 };
    await mountCard();
    expect(
      [row('fallNormal'), row('fallMax')].map((r) => r.queryByRole('button')?.textContent ?? 'Downloaded'),
    ).toEqual([normal, best]);
    expect(chip('Fall 2026').disabled).toBe(!choosable);
    expect(chip('Summer').disabled).toBe(true);
  });

  it('shows the space each map takes, and deleting the selected one falls back to the standard image', async () => {
    cache.disk = {
      summer: { maxLevel: 5, bytes: 52_000_000 },
      fall2026: { maxLevel: 6, bytes: 523_800_000 },
    };
    cache.selection = { map: 'fall2026', maxLevel: 6 };
    await mountCard();
    expect(checkedChip()).toBe(chip('Fall 2026'));
    expect(screen.getByRole('button', { name: 'Delete Summer (49.6 MB)' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Delete Fall 2026 (500 MB)' }));
    await waitFor(() =>
      expect(pendingConfirm()).toMatchObject({ params: { name: 'Fall 2026' }, danger: true }),
    );
    resolveConfirm(true);
    await waitFor(() => expect(checkedChip()).toBe(chip('Standard image')));
    expect(tileCache.deleteTileMap).toHaveBeenCalledWith('fall2026');
    expect(screen.queryByRole('button', { name: /^Delete Fall 2026/ })).toBeNull();
    expect(chip('Fall 2026').disabled).toBe(true);
  });

  it('keeps the map when the delete is declined, and nothing to delete shows no space line', async () => {
    cache.disk.summer = { maxLevel: 5, bytes: 52_000_000 };
    await mountCard();
    fireEvent.click(screen.getByRole('button', { name: 'Delete Summer (49.6 MB)' }));
    await waitFor(() => expect(pendingConfirm()).not.toBeNull());
    resolveConfirm(false);
    await Promise.resolve();
    expect(tileCache.deleteTileMap).not.toHaveBeenCalled();
    cleanup();
    cache.disk.summer = { ...nothing };
    await mountCard();
    expect(screen.queryByText('Taking up space on this computer:')).toBeNull();
  });

  it('chooses a downloaded map at its level, and the standard image as none', async () => {
    cache.disk.summer = { maxLevel: 4, bytes: 1000 };
    await mountCard();
    fireEvent.click(chip('Summer'));
    expect(tileCache.selectTileMap).toHaveBeenLastCalledWith({ map: 'summer', maxLevel: 4 });
    expect(checkedChip()).toBe(chip('Summer'));
    fireEvent.click(chip('Standard image'));
    expect(tileCache.selectTileMap).toHaveBeenLastCalledWith(null);
    expect(checkedChip()).toBe(chip('Standard image'));
  });
});

it('credits the tiles site by name and opens it', async () => {
  await mountCard();
  fireEvent.click(screen.getByRole('button', { name: 'tiles.corvane.app' }));
  expect(tileCache.openTilesSite).toHaveBeenCalledOnce();
});
