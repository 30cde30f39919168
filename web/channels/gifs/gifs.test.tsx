import { render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import { GifMedia } from '../chat/GifMedia';
import { FavoriteStar } from './FavoriteStar';
import { createGifFavorites } from './gifFavorites';
import type { GifItem } from './gifItems';
import { createGifSearch, PAGE_LIMIT, SEARCH_DELAY_MS, type FetchGifs } from './gifSearch';

const gif = (id: string, fields: Partial<GifItem> = {}) => ({
  kind: 'gif',
  id,
  title: id,
  url: `http://127.0.0.1:9/${id}.gif`,
  previewUrl: `http://127.0.0.1:9/${id}-small.gif`,
  width: 4,
  height: 3,
  sig: 'sig-' + id,
  ...fields,
});

/** A service whose answers the test releases one by one, in any order. */
function heldService() {
  const asked: { q: string; page: number; answer: (items: unknown[], hasNext?: boolean) => void }[] = [];
  const fetchGifs: FetchGifs = ({ q, page }) =>
    new Promise((resolve) => {
      asked.push({ q, page, answer: (items, hasNext = false) => resolve({ items, hasNext }) });
    });
  return { asked, fetchGifs };
}

afterEach(() => vi.useRealTimers());

describe('the GIF search', () => {
  it('loads only the text that stood still for 300 ms and drops a late older answer', async () => {
    vi.useFakeTimers();
    const service = heldService();
    const search = createGifSearch(service.fetchGifs);
    for (const text of ['c', 'ca', 'cat']) {
      search.type(text);
      vi.advanceTimersByTime(SEARCH_DELAY_MS - 1);
    }
    expect(service.asked).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(service.asked.map((entry) => entry.q)).toEqual(['cat']);
    search.type('cats');
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    service.asked[1].answer([gif('cats-1')]);
    service.asked[0].answer([gif('cat-1')]);
    await vi.waitFor(() => expect(search.items().map((item) => item.id)).toEqual(['cats-1']));
    await Promise.resolve();
    expect(search.items().map((item) => item.id)).toEqual(['cats-1']);
  });

  it('shows only GIFs and stops paging after 20 pages though the service has more', async () => {
    let asked = 0;
    const search = createGifSearch(async ({ page }) => {
      asked += 1;
      return { items: [gif('p' + page), { ...gif('s' + page), kind: 'sticker' }], hasNext: true };
    });
    search.show('dogs');
    for (let round = 0; round < PAGE_LIMIT + 5; round += 1) {
      await vi.waitFor(() => expect(search.loading()).toBe(false));
      search.more();
    }
    expect(asked).toBe(PAGE_LIMIT);
    expect(search.items()).toHaveLength(PAGE_LIMIT);
    expect(search.items().every((item) => String(item.id).startsWith('p'))).toBe(true);
  });
});

describe('favourites', () => {
  it('puts the list back with the limit toast when the service answers 409', async () => {
    const toasts: Toast[] = [];
    const stop = onToast((toast) => toasts.push(toast));
    const service = {
      gifFavorites: vi.fn(async () => ({ items: [gif('old')] })),
      addGifFavorite: vi.fn(() => Promise.reject(new ApiError('limit', 409, 'limit', null))),
      removeGifFavorite: vi.fn(async () => {}),
    };
    const favorites = createGifFavorites(service);
    await Promise.all([favorites.load(), favorites.load()]);
    expect(service.gifFavorites).toHaveBeenCalledTimes(1);
    const adding = favorites.toggle(gif('new'));
    expect(favorites.items().map((item) => item.id)).toEqual(['new', 'old']);
    await adding;
    expect(favorites.items().map((item) => item.id)).toEqual(['old']);
    expect(toasts.map((toast) => toast.key)).toEqual(['gif.favoriteLimit']);
    stop();
  });

  it('loads again after a failed load and ignores an item without a signature', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const service = {
      gifFavorites: vi.fn().mockRejectedValueOnce(new Error('down')).mockResolvedValue({ items: [] }),
      addGifFavorite: vi.fn(async () => {}),
      removeGifFavorite: vi.fn(async () => {}),
    };
    const favorites = createGifFavorites(service);
    await favorites.load();
    await favorites.load();
    expect(service.gifFavorites).toHaveBeenCalledTimes(2);
    await favorites.toggle(gif('plain', { sig: '' }));
    expect(service.addGifFavorite).not.toHaveBeenCalled();
  });
});

describe('drawing GIFs', () => {
  it('shows the star only on a signed GIF', () => {
    const { container } = render(() => (
      <I18nProvider>
        <FavoriteStar gif={gif('signed')} />
        <FavoriteStar gif={gif('plain', { sig: '' })} />
      </I18nProvider>
    ));
    expect(container.querySelectorAll('[data-gif-star]')).toHaveLength(1);
  });

  it.each([
    ['http://127.0.0.1:9/a.webm?x=1', 'VIDEO'],
    ['http://127.0.0.1:9/a.MP4', 'VIDEO'],
    ['http://127.0.0.1:9/a.gif', 'IMG'],
  ])('%s draws as %s', (src, tag) => {
    const { container } = render(() => <GifMedia src={src} alt="a" width={4} height={3} />);
    const media = container.firstElementChild as HTMLVideoElement;
    expect(media.tagName).toBe(tag);
    if (tag === 'VIDEO')
      expect([media.muted || media.defaultMuted, media.loop, media.playsInline]).toEqual([true, true, true]);
  });
});
