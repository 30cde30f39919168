// The service's picture of the whole map in its two styles: a meta document
// with each style's content hash, and the picture itself, a PNG of one colour
// per style made with ffmpeg when first asked for. A test can change a
// style's picture and hash, make a style answer bytes that are no picture,
// and count the requests.
import { execFileSync } from 'node:child_process';

const SIDE = 64;
const STYLES = ['plain', 'postals'];

const startingStyle = (colour) => ({ hash: `${colour.join('-')}`, colour, png: null, broken: false });

export const emptyMapImage = () => ({
  styles: { plain: startingStyle([40, 90, 60]), postals: startingStyle([200, 180, 60]) },
  // "meta" or a style -> how many requests reached it.
  requests: new Map(),
  // The "h" of every picture request, in order.
  hashes: [],
});

/** A square PNG of one colour ([r, g, b]). */
export function encodePng([r, g, b]) {
  const raw = Buffer.alloc(SIDE * SIDE * 3);
  for (let at = 0; at < raw.length; at += 3) raw.set([r, g, b], at);
  return encodeRgbPng(SIDE, SIDE, raw);
}

/** RGB pixels, row by row, as a PNG. */
export function encodeRgbPng(width, height, raw) {
  return execFileSync(
    'ffmpeg',
    [
      ...['-hide_banner', '-loglevel', 'error', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-s', `${width}x${height}`],
      ...['-i', 'pipe:0', '-frames:v', '1', '-c:v', 'png', '-f', 'image2pipe', 'pipe:1'],
    ],
    { input: raw, maxBuffer: 1 << 28 },
  );
}

const imageOf = (state) => (state.mapImage ??= emptyMapImage());
const count = (state, name) => imageOf(state).requests.set(name, (imageOf(state).requests.get(name) ?? 0) + 1);

export function mapImageControl(state) {
  return {
    /** Serves `style` as a picture of this colour ([r, g, b]) under this hash. */
    setMapImage(style, colour, hash) {
      imageOf(state).styles[style] = { hash, colour, png: null, broken: false };
    },
    /** Serves `style` as these PNG bytes under this hash. */
    setMapPicture(style, png, hash) {
      imageOf(state).styles[style] = { hash, colour: null, png, broken: false };
    },
    /** Makes `style` answer bytes that are no picture (true) or its picture again (false). */
    breakMapImage(style, broken = true) {
      imageOf(state).styles[style].broken = broken;
    },
    /** The PNG bytes `style` answers, as base64. */
    mapImageBase64(style) {
      const entry = imageOf(state).styles[style];
      return (entry.png ??= encodePng(entry.colour)).toString('base64');
    },
    /** Requests so far: { meta, plain, postals } counts, and the hashes the picture requests named. */
    mapImageRequests() {
      return { ...Object.fromEntries(imageOf(state).requests), hashes: [...imageOf(state).hashes] };
    },
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/map/image/meta',
    handle: ({ state }) => {
      count(state, 'meta');
      return Object.fromEntries(STYLES.map((style) => [style, { hash: imageOf(state).styles[style].hash }]));
    },
  },
  {
    method: 'GET',
    path: '/api/map/image',
    handle: ({ state, url }) => {
      const style = url.searchParams.get('style');
      if (!STYLES.includes(style)) return { status: 404 };
      count(state, style);
      imageOf(state).hashes.push(url.searchParams.get('h'));
      const entry = imageOf(state).styles[style];
      if (entry.broken) return { status: 200, bytes: Buffer.from('no picture here'), type: 'image/png' };
      return { status: 200, bytes: (entry.png ??= encodePng(entry.colour)), type: 'image/png' };
    },
  },
];
