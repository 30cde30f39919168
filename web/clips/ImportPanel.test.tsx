// The import panel over the page's own queue, with a fake host and conversions the test drives.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { deferred } from '../map/fixtures/memoryTextStore';
import { setShellForTests } from '../shell/shell';
import type { PickedVideo } from './clipsBridge';
import { ImportPanel } from './ImportPanel';
import { clearFinishedImports, enqueueImports, importJobs } from './importQueue';

const conversions = vi.hoisted(() => ({
  run: (_name: string, _progress: (value: number) => void): Promise<unknown> => Promise.resolve(),
}));

vi.mock('./importConversion', () => {
  class NoUsableVideoError extends Error {}
  return {
    NoUsableVideoError,
    convertToMp4: async (source: { name: string }, _meta: unknown, progress: (value: number) => void) => {
      if (source.name.startsWith('broken')) throw new NoUsableVideoError('no usable video');
      return conversions.run(source.name, progress);
    },
  };
});

let shell: FakeShell;
let copies: Map<string, ReturnType<typeof deferred<void>>>;

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  copies = new Map();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  shell.bus.handle('clips_import_copy', async ({ token }) => {
    await copies.get(String(token))?.promise;
    return '/clips/copy.mov';
  });
  shell.bus.handle('clips_import_begin', ({ name }) => {
    if (name === 'bad.mp4') throw new Error('not a video');
    return 'import-1';
  });
  shell.bus.handle('clips_export_finish', () => '/clips/a.mp4');
  shell.bus.handle('clips_export_abort', () => null);
});

afterEach(() => {
  cleanup();
  clearFinishedImports();
  setShellForTests(undefined);
  vi.restoreAllMocks();
});

const picked = (name: string, token: string): PickedVideo => ({ token, name, size: 10, mtimeMs: 0 });
const file = (name: string) => new File([new Uint8Array(10)], name);
const allSettled = () =>
  vi.waitFor(() =>
    expect(importJobs().every((job) => job.status === 'done' || job.status === 'failed')).toBe(true),
  );

const panel = () => screen.getByRole('region', { name: 'Imports' });
const row = (name: string) => screen.getByText(name).closest('li') as HTMLElement;
const statusOf = (name: string) => row(name).querySelector('p')!.textContent;
const fillOf = (name: string) => within(row(name)).getByRole('progressbar').firstElementChild as HTMLElement;
const closeButton = () => within(panel()).queryByRole('button', { name: 'Close' });

describe('ImportPanel', () => {
  it('shows each job with its status line and bar, and the close button only once nothing runs', async () => {
    const conversion = deferred<void>();
    conversions.run = async (_, progress) => {
      progress(0.42);
      await conversion.promise;
    };
    renderInApp(() => <ImportPanel />);
    expect(screen.queryByRole('region')).toBeNull();

    enqueueImports([
      file('broken.webm'),
      file('bad.mp4'),
      picked('ok.mov', 'video:1'),
      file('film.mkv'),
      picked('<b>next</b>.mov', 'video:2'),
    ]);
    await vi.waitFor(() => expect(statusOf('film.mkv')).toBe('Converting… 42%'));
    expect(statusOf('broken.webm')).toBe('This file has no video that can be converted.');
    expect(statusOf('bad.mp4')).toBe("Couldn't import");
    expect(statusOf('ok.mov')).toBe('Imported');
    expect(statusOf('<b>next</b>.mov')).toBe('Waiting…');
    expect(panel().querySelector('b')).toBeNull();
    expect(fillOf('bad.mp4')).toHaveClass('bg-red-500');
    expect(fillOf('bad.mp4').style.width).toBe('100%');
    expect(fillOf('ok.mov')).toHaveClass('bg-emerald-500');
    expect(fillOf('film.mkv')).toHaveClass('bg-sky-500');
    expect(fillOf('film.mkv').style.width).toBe('42%');
    expect(closeButton()).toBeNull();

    conversion.resolve();
    await allSettled();
    expect(statusOf('<b>next</b>.mov')).toBe('Imported');
    fireEvent.click(closeButton()!);
    expect(importJobs()).toEqual([]);
    expect(screen.queryByRole('region')).toBeNull();
  });

  it('shows a picked copy without progress as a pulsing third, and a dropped copy with its share', async () => {
    const copy = deferred<void>();
    const write = deferred<void>();
    copies.set('video:3', copy);
    shell.bus.handle('clips_export_write', () => write.promise.then(() => null));
    renderInApp(() => <ImportPanel />);
    enqueueImports([picked('trip.mov', 'video:3'), file('drop.mp4')]);
    await vi.waitFor(() => expect(statusOf('trip.mov')).toBe('Copying…'));
    expect(within(row('trip.mov')).getByRole('progressbar')).not.toHaveAttribute('aria-valuenow');
    expect(fillOf('trip.mov')).toHaveClass('animate-pulse', 'bg-sky-500');
    expect(fillOf('trip.mov').style.width).toBe('33.333%');

    copy.resolve();
    await vi.waitFor(() => expect(statusOf('drop.mp4')).toBe('Copying… 0%'));
    expect(statusOf('trip.mov')).toBe('Imported');
    expect(closeButton()).toBeNull();
    write.resolve();
    await allSettled();
  });

  it('keeps a job going while the library is closed and shows how it ended when it opens again', async () => {
    const copy = deferred<void>();
    copies.set('video:4', copy);
    const finished = vi.fn();
    window.addEventListener('tolvo:recording-file', finished);
    renderInApp(() => <ImportPanel />);
    enqueueImports([picked('long.mov', 'video:4')]);
    await vi.waitFor(() => expect(statusOf('long.mov')).toBe('Copying…'));
    cleanup();

    copy.resolve();
    await allSettled();
    expect(finished).toHaveBeenCalledTimes(1);
    window.removeEventListener('tolvo:recording-file', finished);
    renderInApp(() => <ImportPanel />);
    expect(statusOf('long.mov')).toBe('Imported');
  });
});
