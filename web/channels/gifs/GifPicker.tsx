// The GIF picker above the composer: browse (favourites, trending and the provider's categories), trending,
// favourites and search, in two balanced columns with a star on every signed GIF, paging as the end comes
// into view.
import { createSignal, For, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { openUrl } from '../../shell/opener';
import { GifMedia } from '../chat/GifMedia';
import type { GifPickerProps } from '../chat/Composer';
import { FavoriteStar } from './FavoriteStar';
import { gifFavorites } from './gifFavorites';
import { isSigned, readGifItems, type GifItem } from './gifItems';
import { createGifSearch } from './gifSearch';

const PROVIDER_SITE = 'https://klipy.com';
const TRENDING_PREFETCH = 8;
const SENTINEL_MARGIN = '200px';

type Mode = 'browse' | 'trending' | 'favorites' | 'search';

interface Category {
  name: string;
  query: string;
  previewUrl: string;
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

/** Splits the GIFs into two columns of about equal height, each GIF into the shorter one. */
export function balancedColumns(gifs: readonly GifItem[]): [GifItem[], GifItem[]] {
  const columns: [GifItem[], GifItem[]] = [[], []];
  const heights = [0, 0];
  for (const gif of gifs) {
    const index = heights[0] <= heights[1] ? 0 : 1;
    columns[index].push(gif);
    heights[index] += gif.height / gif.width;
  }
  return columns;
}

export function openProviderSite() {
  if (isDesktopHost()) void openUrl(PROVIDER_SITE).catch((error) => console.error('open failed', error));
  else window.open(PROVIDER_SITE, '_blank', 'noopener');
}

export function GifPicker(props: GifPickerProps) {
  const { t, locale } = useI18n();
  let panel: HTMLDivElement | undefined;
  let searchBox: HTMLInputElement | undefined;
  const [text, setText] = createSignal('');
  const [chosen, setChosen] = createSignal<Exclude<Mode, 'search'>>('browse');
  const [categories, setCategories] = createSignal<Category[]>([]);
  const [trending, setTrending] = createSignal<GifItem[]>([]);
  const search = createGifSearch(({ q, page, perPage }) =>
    apiClient.gifs({ q, page, perPage, locale: locale() }),
  );
  onCleanup(search.stop);

  const mode = (): Mode => (text().trim() !== '' ? 'search' : chosen());

  onMount(() => {
    searchBox?.focus();
    void gifFavorites.load();
    // The browse tiles stay empty when these fail.
    apiClient.gifCategories(locale()).then(
      (answer) =>
        setCategories(
          (answer?.categories ?? []).map((entry) => ({
            name: textOf(entry.name),
            query: textOf(entry.query),
            previewUrl: textOf(entry.previewUrl),
          })),
        ),
      (error) => console.error('gif categories failed', error),
    );
    apiClient.gifs({ page: 1, perPage: TRENDING_PREFETCH, locale: locale() }).then(
      (answer) => setTrending(readGifItems(answer?.items)),
      (error) => console.error('gif trending failed', error),
    );
  });

  const onOutside = (event: MouseEvent) => {
    const target = event.target as Element | null;
    if (panel && target && !panel.contains(target) && !target.closest('[data-gif-button]')) props.onClose();
  };
  document.addEventListener('mousedown', onOutside);
  onCleanup(() => document.removeEventListener('mousedown', onOutside));

  function back() {
    setText('');
    search.type('');
    setChosen('browse');
  }
  function onKeyDown(event: KeyboardEvent) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    if (mode() === 'browse') props.onClose();
    else back();
  }
  function showTrending() {
    setChosen('trending');
    search.show('', trending());
  }
  function showCategory(category: Category) {
    const q = category.query || category.name;
    setText(q);
    search.show(q);
  }

  const shown = (): GifItem[] => (mode() === 'favorites' ? gifFavorites.items() : search.items());
  const title = () => {
    const current = mode();
    if (current === 'trending') return t('gif.trending');
    if (current === 'favorites') return t('gif.favorites');
    if (current === 'search') return text().trim();
    return t('gif.categories');
  };

  function Sentinel() {
    let marker: HTMLDivElement | undefined;
    onMount(() => {
      if (typeof IntersectionObserver === 'undefined' || !marker) return;
      const observer = new IntersectionObserver(
        (entries) => {
          if (entries.some((entry) => entry.isIntersecting)) search.more();
        },
        { root: marker.closest('[data-gif-results]'), rootMargin: SENTINEL_MARGIN },
      );
      observer.observe(marker);
      onCleanup(() => observer.disconnect());
    });
    return <div ref={marker} data-gif-sentinel class="h-px" />;
  }

  const Tile = (tile: {
    label: string;
    picture?: string;
    onClick: () => void;
    data: string;
  }): JSX.Element => (
    <button
      type="button"
      data-gif-tile={tile.data}
      class="dark-surface relative h-20 overflow-hidden rounded bg-neutral-900 text-left text-fg"
      onClick={tile.onClick}
    >
      <Show when={tile.picture}>
        {(picture) => (
          <GifMedia src={picture()} alt="" class="absolute inset-0 h-full w-full object-cover opacity-60" />
        )}
      </Show>
      <span class="absolute bottom-1 left-2 text-sm font-semibold drop-shadow">{tile.label}</span>
    </button>
  );

  const GifTile = (tile: { gif: GifItem }) => (
    <div class="relative mb-1">
      <button
        type="button"
        data-gif-item={tile.gif.id}
        class="block w-full"
        disabled={!isSigned(tile.gif)}
        onClick={() => props.onPick(tile.gif)}
      >
        <GifMedia
          src={tile.gif.previewUrl}
          alt={tile.gif.title}
          width={tile.gif.width}
          height={tile.gif.height}
          class="w-full rounded"
          style={tile.gif.blurPreview ? { 'background-image': `url(${tile.gif.blurPreview})` } : undefined}
        />
      </button>
      <FavoriteStar gif={tile.gif} class="absolute right-1 top-1" />
    </div>
  );

  const emptyText = () => {
    if (mode() === 'favorites') return t('gif.noFavorites');
    if (search.failed()) return t('gif.error');
    if (search.loading()) return t('gif.loading');
    return t('gif.noResults');
  };

  return (
    <div
      ref={panel}
      data-gif-picker
      data-popup
      class="absolute bottom-full right-3 mb-1 flex flex-col rounded border border-fg/10 bg-raised text-fg shadow-lg"
      style={{ width: '380px', height: '420px', 'max-width': '100%' }}
      onKeyDown={onKeyDown}
    >
      <div class="flex items-center gap-2 p-2">
        <Show when={mode() !== 'browse'}>
          <button type="button" data-gif-back class="rounded px-2 py-1 text-sm hover:bg-fg/10" onClick={back}>
            {t('gif.back')}
          </button>
        </Show>
        <input
          ref={searchBox}
          data-gif-search
          type="search"
          class="min-w-0 flex-1 rounded bg-fg/10 px-2 py-1 text-sm outline-none"
          placeholder={t('gif.searchPlaceholder')}
          value={text()}
          onInput={(event) => {
            setText(event.currentTarget.value);
            search.type(event.currentTarget.value);
          }}
        />
      </div>
      <div data-gif-title class="px-3 pb-1 text-xs font-semibold uppercase text-fg-faint">
        {title()}
      </div>
      <div data-gif-results class="min-h-0 flex-1 overflow-y-auto px-2">
        <Show
          when={mode() !== 'browse'}
          fallback={
            <div class="grid grid-cols-2 gap-1">
              <Tile
                data="favorites"
                label={t('gif.favorites')}
                picture={gifFavorites.items()[0]?.previewUrl}
                onClick={() => setChosen('favorites')}
              />
              <Tile
                data="trending"
                label={t('gif.trending')}
                picture={trending()[0]?.previewUrl}
                onClick={showTrending}
              />
              <For each={categories()}>
                {(category) => (
                  <Tile
                    data="category"
                    label={category.name}
                    picture={category.previewUrl}
                    onClick={() => showCategory(category)}
                  />
                )}
              </For>
            </div>
          }
        >
          <Show
            when={shown().length > 0}
            fallback={<div class="p-4 text-center text-sm text-fg-faint">{emptyText()}</div>}
          >
            <div class="flex gap-1">
              <For each={balancedColumns(shown())}>
                {(column) => (
                  <div class="flex-1">
                    <For each={column}>{(gif) => <GifTile gif={gif} />}</For>
                  </div>
                )}
              </For>
            </div>
            <Show when={mode() !== 'favorites'}>
              <Show
                when={search.hasNext()}
                fallback={
                  <Show when={!search.loading()}>
                    <div class="p-2 text-center text-xs text-fg-faint">{t('gif.endOfResults')}</div>
                  </Show>
                }
              >
                <Sentinel />
              </Show>
              <Show when={search.loading()}>
                <div class="p-2 text-center text-xs text-fg-faint">{t('gif.loading')}</div>
              </Show>
              <Show when={search.failed()}>
                <div class="p-2 text-center text-xs text-danger">{t('gif.error')}</div>
              </Show>
            </Show>
          </Show>
        </Show>
      </div>
      <button
        type="button"
        data-gif-provider
        class="border-t border-fg/10 px-3 py-1 text-right text-xs text-fg-faint hover:text-fg"
        title={t('gif.klipyLink')}
        onClick={openProviderSite}
      >
        {t('gif.poweredBy')} <span class="font-bold tracking-wide">KLIPY</span>
      </button>
    </div>
  );
}
