// The picker's results: a search applied 300 ms after the last keystroke, pages of 24 loaded on demand up to
// 20 pages, and a request counter so that the answer of a superseded search is dropped when it comes late.
import { createSignal } from 'solid-js';
import { readGifItems, type GifItem } from './gifItems';

export const SEARCH_DELAY_MS = 300;
export const PER_PAGE = 24;
export const PAGE_LIMIT = 20;

export type FetchGifs = (search: {
  q: string;
  page: number;
  perPage: number;
}) => Promise<{ items: unknown; hasNext: boolean } | undefined>;

export function createGifSearch(fetchGifs: FetchGifs) {
  const [items, setItems] = createSignal<GifItem[]>([]);
  const [hasNext, setHasNext] = createSignal(false);
  const [loading, setLoading] = createSignal(false);
  const [failed, setFailed] = createSignal(false);
  const [query, setQuery] = createSignal<string | null>(null);
  let request = 0;
  let pages = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  async function loadPage(q: string, page: number) {
    const ticket = ++request;
    setLoading(true);
    setFailed(false);
    try {
      const answer = await fetchGifs({ q, page, perPage: PER_PAGE });
      if (ticket !== request) return;
      pages = page;
      const found = readGifItems(answer?.items);
      setItems((shown) => (page === 1 ? found : [...shown, ...found]));
      setHasNext(answer?.hasNext === true);
    } catch (error) {
      if (ticket !== request) return;
      console.error('gif search failed', error);
      setFailed(true);
    } finally {
      if (ticket === request) setLoading(false);
    }
  }

  /** Shows the results of `q` ("" for trending) at once, starting from `first` when they are known already. */
  function show(q: string, first: GifItem[] = []) {
    clearTimeout(timer);
    setQuery(q);
    setItems(first);
    setHasNext(false);
    pages = 0;
    void loadPage(q, 1);
  }

  /** Applies the typed text once it has stood still; a blank text ends the search. */
  function type(text: string) {
    clearTimeout(timer);
    if (text.trim() === '') {
      request += 1;
      setQuery(null);
      setLoading(false);
      return;
    }
    timer = setTimeout(() => show(text.trim()), SEARCH_DELAY_MS);
  }

  /** Loads the next page while there is one and fewer than 20 were loaded. */
  function more() {
    const q = query();
    if (q === null || loading() || !hasNext() || pages >= PAGE_LIMIT) return;
    void loadPage(q, pages + 1);
  }

  const stop = () => {
    clearTimeout(timer);
    request += 1;
  };

  return { items, hasNext, loading, failed, query, show, type, more, stop };
}

export type GifSearch = ReturnType<typeof createGifSearch>;
