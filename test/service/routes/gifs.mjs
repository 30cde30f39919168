// The GIF provider as the service fronts it: trending and search results in pages, a few categories, and each
// member's favourites up to a limit. Every item is signed by the service with a key of this run, and a chat GIF
// is only passed on when its signature verifies, so a member cannot post any address as a GIF. The pictures
// themselves are served here too, on loopback.
import { createHmac, randomBytes } from 'node:crypto';
import { bad, done, notFound } from './replies.mjs';

const DEFAULT_PAGES = 3;
const DEFAULT_FAVORITE_LIMIT = 50;
const PER_PAGE_MAX = 50;
// A one-pixel GIF picture.
const picture = Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64');

export const emptyGifs = () => ({
  key: randomBytes(32),
  // How many pages of results every search has.
  pages: DEFAULT_PAGES,
  favoriteLimit: DEFAULT_FAVORITE_LIMIT,
  // member id -> their favourite items, newest first.
  favorites: new Map(),
  // The searches asked, in order: { q, page, perPage, locale }.
  requests: [],
});

const gifsOf = (state) => (state.gifs ??= emptyGifs());

const signedFields = (gif) =>
  JSON.stringify([String(gif.id), gif.title, gif.url, gif.previewUrl, gif.width, gif.height]);
const signatureOf = (state, gif) =>
  createHmac('sha256', gifsOf(state).key).update(signedFields(gif)).digest('hex');

/** Whether `gif` is an item this service handed out, unchanged. */
export function verifiedGif(state, gif) {
  if (gif === null || typeof gif !== 'object' || typeof gif.sig !== 'string') return false;
  return gif.sig === signatureOf(state, gif);
}

const originOf = (request) => 'http://' + request.headers.host;

function item(state, request, id, title, kind = 'gif') {
  const base = originOf(request) + '/gifs/media/' + encodeURIComponent(id);
  const gif = { kind, id, title, url: base + '.gif', previewUrl: base + '-preview.gif', width: 4, height: 3 };
  return { ...gif, sig: signatureOf(state, gif) };
}

// Each page of a search holds `perPage` items; the last slot of every page is a sticker, which the picker
// leaves out.
function search(state, request, url) {
  const gifs = gifsOf(state);
  const q = url.searchParams.get('q') ?? '';
  const page = Number(url.searchParams.get('page') ?? '1');
  const perPage = Number(url.searchParams.get('per_page') ?? '24');
  if (!Number.isInteger(page) || page < 1) return bad('page must be a whole number from 1');
  if (!Number.isInteger(perPage) || perPage < 1 || perPage > PER_PAGE_MAX)
    return bad('per_page must be a whole number from 1 to 50');
  gifs.requests.push({ q, page, perPage, locale: url.searchParams.get('locale') });
  const topic = q === '' ? 'trending' : q;
  const items = Array.from({ length: perPage }, (_, index) => {
    const id = `${topic}-${page}-${index + 1}`;
    return item(
      state,
      request,
      id,
      `${topic} ${page}.${index + 1}`,
      index === perPage - 1 ? 'sticker' : 'gif',
    );
  });
  return { items, hasNext: page < gifs.pages };
}

const categories = (state, request) => ({
  categories: [
    { name: 'Happy', query: 'happy', previewUrl: item(state, request, 'happy-tile', 'Happy').previewUrl },
    { name: 'Dance', query: '', previewUrl: item(state, request, 'dance-tile', 'Dance').previewUrl },
  ],
});

const favoritesOf = (state, member) => gifsOf(state).favorites.get(member.id) ?? [];

function addFavorite(state, member, body) {
  const gif = body?.gif;
  if (!verifiedGif(state, gif)) return bad('the GIF is not signed by this service');
  const { id, title, url, previewUrl, width, height, sig } = gif;
  const others = favoritesOf(state, member).filter((entry) => String(entry.id) !== String(id));
  if (others.length >= gifsOf(state).favoriteLimit) return { status: 409, body: { code: 'limit' } };
  gifsOf(state).favorites.set(member.id, [
    { kind: 'gif', id, title, url, previewUrl, width, height, sig },
    ...others,
  ]);
  return done;
}

function removeFavorite(state, member, id) {
  const list = favoritesOf(state, member);
  const kept = list.filter((entry) => String(entry.id) !== id);
  if (kept.length === list.length) return notFound;
  gifsOf(state).favorites.set(member.id, kept);
  return done;
}

export const routes = [
  {
    method: 'GET',
    path: '/api/gifs',
    signedIn: true,
    handle: ({ state, request, url }) => search(state, request, url),
  },
  {
    method: 'GET',
    path: '/api/gifs/categories',
    signedIn: true,
    handle: ({ state, request }) => categories(state, request),
  },
  {
    method: 'GET',
    path: '/api/gifs/favorites',
    signedIn: true,
    handle: ({ state, member }) => ({ items: favoritesOf(state, member) }),
  },
  {
    method: 'POST',
    path: '/api/gifs/favorites',
    signedIn: true,
    handle: ({ state, member, body }) => addFavorite(state, member, body),
  },
  {
    method: 'DELETE',
    path: '/api/gifs/favorites/:id',
    signedIn: true,
    handle: ({ state, member, params }) => removeFavorite(state, member, params.id),
  },
  // Pictures load as images do, without a session.
  {
    method: 'GET',
    path: '/gifs/media/:name',
    handle: () => ({ status: 200, bytes: picture, type: 'image/gif' }),
  },
];

export function gifControl(state) {
  return {
    /** How many pages every search has (hasNext until the last). */
    setGifPages(pages) {
      gifsOf(state).pages = pages;
    },
    setGifFavoriteLimit(limit) {
      gifsOf(state).favoriteLimit = limit;
    },
    /** The searches asked, oldest first: { q, page, perPage, locale }. */
    gifRequests() {
      return gifsOf(state).requests;
    },
    /** Hands out one signed item as a search would, for a test that posts it. */
    signedGif(origin, id) {
      return item(state, { headers: { host: new URL(origin).host } }, id, id);
    },
  };
}
