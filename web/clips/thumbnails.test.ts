// @vitest-environment node
// Node's own Blob survives IndexedDB's structured clone; the browser-like environment's does not.
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import type { ThumbnailPicture } from './thumbnailPicture';
import { thumbnailHeight, thumbnailTime } from './thumbnailPicture';
import {
  createJobQueue,
  createThumbnailCache,
  dateFromName,
  formatClock,
  formatTimeline,
  type ThumbnailClip,
} from './thumbnails';

const picture = (text: string): ThumbnailPicture => ({
  blob: new Blob([text], { type: 'image/jpeg' }),
  duration: 6,
  width: 1280,
  height: 720,
});

const clip = (path: string, size = 100, mtimeMs = 1): ThumbnailClip => ({ path, size, mtimeMs });

const blobText = async (url: string) => (await fetch(url)).text();

// A maker whose pictures are released by the test, recording which clips it is making.
function heldMaker() {
  const making: { path: string; release: () => void; fail: (error: Error) => void }[] = [];
  const make = (made: ThumbnailClip) =>
    new Promise<ThumbnailPicture>((resolve, reject) => {
      making.push({ path: made.path, release: () => resolve(picture(made.path)), fail: reject });
    });
  return { making, make };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
// The fake IndexedDB answers on timers: a loaded machine gets a generous bound.
const within = { timeout: 20_000 };

describe('the job queue', () => {
  it('runs ten jobs two at a time, first in first out, going on after a failure', async () => {
    const { making, make } = heldMaker();
    const thumbnailFor = createThumbnailCache({ make });
    const results = Array.from({ length: 10 }, (_, i) =>
      thumbnailFor(clip(`/c/${i}.mp4`)).catch((error) => error),
    );
    const started: string[] = [];
    let finished = 0;
    while (finished < 10) {
      await settle();
      const pending = making.slice(finished);
      expect(pending.length).toBeLessThanOrEqual(2);
      expect(pending.length).toBe(Math.min(2, 10 - finished));
      for (const job of pending) if (!started.includes(job.path)) started.push(job.path);
      if (finished === 3) pending[0].fail(new Error('no frame'));
      else pending[0].release();
      finished++;
    }
    expect(started).toEqual(Array.from({ length: 10 }, (_, i) => `/c/${i}.mp4`));
    const answers = await Promise.all(results);
    expect(answers[3]).toEqual(new Error('no frame'));
    expect(answers.filter((answer) => answer instanceof Error)).toHaveLength(1);
  });

  it('starts the next job when one ends', async () => {
    const run = createJobQueue(1);
    const order: string[] = [];
    await Promise.all([
      run(async () => order.push('a')),
      run(async () => {
        order.push('b');
        throw new Error('b failed');
      }).catch(() => order.push('b failed')),
      run(async () => order.push('c')),
    ]);
    expect(order).toEqual(['a', 'b', 'b failed', 'c']);
  });
});

describe('the thumbnail cache', () => {
  it('keeps pictures across pages, and makes a new one for a changed file while the old record stays', async () => {
    const indexedDB = new IDBFactory();
    const made: string[] = [];
    const make = async (c: ThumbnailClip) => {
      made.push(`${c.path}|${c.size}`);
      return picture(`${c.path}|${c.size}`);
    };
    const first = createThumbnailCache({ make, indexedDB });
    const thumbnail = await first(clip('/c/a.mp4'));
    expect(thumbnail).toMatchObject({ duration: 6, width: 1280, height: 720 });
    expect(await blobText(thumbnail.url)).toBe('/c/a.mp4|100');
    expect(await first(clip('/c/a.mp4'))).toBe(thumbnail);

    const secondPage = createThumbnailCache({ make, indexedDB });
    expect(await blobText((await secondPage(clip('/c/a.mp4'))).url)).toBe('/c/a.mp4|100');
    expect(made).toEqual(['/c/a.mp4|100']);

    expect(await blobText((await secondPage(clip('/c/a.mp4', 250))).url)).toBe('/c/a.mp4|250');
    await secondPage(clip('/c/a.mp4', 250, 2));
    expect(made).toEqual(['/c/a.mp4|100', '/c/a.mp4|250', '/c/a.mp4|250']);

    const keys = await new Promise<IDBValidKey[]>((resolve) => {
      const open = indexedDB.open('tolvo-clips', 1);
      open.onsuccess = () => {
        const request = open.result.transaction('thumbs').objectStore('thumbs').getAllKeys();
        request.onsuccess = () => resolve(request.result);
      };
    });
    expect(keys.sort()).toEqual(['/c/a.mp4|100|1', '/c/a.mp4|250|1', '/c/a.mp4|250|2']);
  });

  it('makes each thumbnail once for a library opened three times while they are made, and again after a failure', async () => {
    const { making, make } = heldMaker();
    const thumbnailFor = createThumbnailCache({ make, indexedDB: new IDBFactory() });
    const paths = ['/c/a.mp4', '/c/b.mp4', '/c/c.mp4'];
    const openings = Array.from({ length: 3 }, () =>
      paths.map((path) => thumbnailFor(clip(path)).catch(String)),
    );
    // Every making the openings ask for is let go (the last clip's fails) until all have their answers.
    let answered = false;
    const answering = Promise.all(openings.map((opening) => Promise.all(opening)));
    void answering.then(() => (answered = true));
    for (let next = 0; !answered; next++) {
      await vi.waitFor(() => expect(answered || making.length > next).toBe(true), within);
      if (answered) break;
      if (making[next].path === '/c/c.mp4') making[next].fail(new Error('no frame'));
      else making[next].release();
    }
    const answers = await answering;
    expect(making.map((job) => job.path)).toEqual(paths);
    for (const opening of answers) expect(opening).toEqual(answers[0]);
    expect(answers[0][2]).toBe('Error: no frame');

    const again = thumbnailFor(clip('/c/c.mp4'));
    await vi.waitFor(() => expect(making).toHaveLength(4), within);
    making[3].release();
    expect(await blobText((await again).url)).toBe('/c/c.mp4');
  });

  const brokenFactories: [string, IDBFactory][] = [
    [
      'throws on open',
      {
        open: () => {
          throw new Error('disabled');
        },
      } as unknown as IDBFactory,
    ],
    [
      'fails to open',
      {
        open: () => {
          const request = {} as IDBOpenDBRequest & { onerror?: () => void };
          setTimeout(() => request.onerror?.(), 0);
          return request;
        },
      } as unknown as IDBFactory,
    ],
  ];

  it.each(brokenFactories)('works without persistence when IndexedDB %s', async (_, indexedDB) => {
    let made = 0;
    const thumbnailFor = createThumbnailCache({ make: async () => picture(`made ${++made}`), indexedDB });
    expect(await blobText((await thumbnailFor(clip('/c/a.mp4'))).url)).toBe('made 1');
    expect(await blobText((await thumbnailFor(clip('/c/a.mp4'))).url)).toBe('made 1');
    expect(await blobText((await thumbnailFor(clip('/c/b.mp4'))).url)).toBe('made 2');
  });

  it('rejects only the thumbnail that fails', async () => {
    const thumbnailFor = createThumbnailCache({
      make: async (c) => {
        if (c.path.endsWith('broken.mp4')) throw new Error('no video track');
        return picture(c.path);
      },
      indexedDB: new IDBFactory(),
    });
    const [broken, good] = await Promise.allSettled([
      thumbnailFor(clip('/c/broken.mp4')),
      thumbnailFor(clip('/c/good.mp4')),
    ]);
    expect(broken).toMatchObject({ status: 'rejected', reason: new Error('no video track') });
    expect(good.status).toBe('fulfilled');
  });
});

describe('thumbnail size and time', () => {
  it.each([
    [1280, 720, 180],
    [1080, 1920, 569],
    [0, 0, 180],
    [0, 720, 180],
    [1280, 0, 180],
  ])('a %i × %i video gives a height of %i', (width, height, expected) => {
    expect(thumbnailHeight(width, height)).toBe(expected);
  });

  it.each([
    [6, 1],
    [2, 2 / 3],
    [0, 0],
  ])('a clip of %f s is pictured at %f s', (duration, at) => {
    expect(thumbnailTime(duration)).toBeCloseTo(at);
  });
});

describe('texts', () => {
  it.each([
    [3725, '1:02:05'],
    [65.9, '1:05'],
    [59.99, '0:59'],
    [0, '0:00'],
    [-4, '0:00'],
    [Number.NaN, '0:00'],
  ])('formatClock(%f) is %s', (seconds, text) => expect(formatClock(seconds)).toBe(text));

  it.each([
    [65.25, '1:05.3'],
    [5, '0:05.0'],
    [59.96, '1:00.0'],
    [-1, '0:00.0'],
  ])('formatTimeline(%f) is %s', (seconds, text) => expect(formatTimeline(seconds)).toBe(text));

  it('reads the local date of the first stamp in a name', () => {
    expect(dateFromName('bodycam-clip-20250102-030405-0001.mp4')).toEqual(new Date(2025, 0, 2, 3, 4, 5));
    expect(dateFromName('edit-20250102-030405-then-20990101-000000.mp4')).toEqual(
      new Date(2025, 0, 2, 3, 4, 5),
    );
    expect(dateFromName('holiday.mp4')).toBeUndefined();
    expect(dateFromName('clip-2025010-030405.mp4')).toBeUndefined();
    expect(dateFromName('clip-20251302-030405.mp4')).toEqual(new Date(2026, 0, 2, 3, 4, 5));
  });
});
