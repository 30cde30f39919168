// A clip's card: what it says about the clip, its thumbnail once near the visible area, and its buttons.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { I18nProvider } from '../i18n/I18nProvider';
import { ThemeProvider } from '../preferences/ThemeProvider';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { ClipCard, formatMegabytes, type ClipCardProps } from './ClipCard';
import type { ClipEntry } from './clipsBridge';
import { clipEntry, nearCards, nearObservers, useNearCards } from './libraryFixtures';
import { createNearWatcher } from './nearView';
import { thumbnailFor } from './thumbnails';

vi.mock('./thumbnails', async (original) => ({
  ...(await original<typeof import('./thumbnails')>()),
  thumbnailFor: vi.fn(),
}));

let shell: FakeShell;
useNearCards();

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('clips_reveal', () => null);
});

afterEach(() => {
  cleanup();
  setShellForTests(undefined);
  vi.mocked(thumbnailFor).mockReset();
});

function cardProps(clip: ClipEntry): ClipCardProps {
  const scroller = document.createElement('div');
  return {
    clip,
    selected: false,
    selecting: false,
    watchNear: createNearWatcher(() => scroller, 200).watch,
    onToggle: vi.fn(),
    onView: vi.fn(),
    onEdit: vi.fn(),
    onRemove: vi.fn(),
    onDuration: vi.fn(),
  };
}

const shortDate = (time: number, locale: string) =>
  new Date(time).toLocaleString(locale, { dateStyle: 'short', timeStyle: 'short' });

describe('formatMegabytes', () => {
  it.each([
    [1.5 * 1024 * 1024, 'en', '1.5 MB'],
    [1.5 * 1024 * 1024, 'es', '1,5 MB'],
    [12_345.67 * 1024 * 1024, 'en', '12,345.7 MB'],
    [12_345.67 * 1024 * 1024, 'es', '12.345,7 MB'],
    [3 * 1024 * 1024, 'en', '3 MB'],
  ])('shows %d bytes in "%s" as %s', (bytes, locale, text) =>
    expect(formatMegabytes(bytes, locale)).toBe(text),
  );
});

describe('card', () => {
  it('tells kind and date, the source, size and edit of an import, shown as text only', () => {
    const hostile = '<img src=x onerror=alert(1)>';
    const takenAt = Date.UTC(2020, 5, 1, 12, 0, 0);
    const clip = clipEntry(hostile + '.mp4', {
      kind: 'import',
      size: 2.25 * 1024 * 1024,
      hasEdit: true,
      meta: { kind: 'import', source: hostile, takenAt, markers: [{ t: 1 }, { t: 4 }] },
    });
    renderInApp(() => <ClipCard {...cardProps(clip)} />);
    const card = screen.getByRole('listitem', { name: clip.name });
    expect(card).toHaveTextContent(`Imported · ${shortDate(takenAt, 'en')}`);
    expect(card).toHaveTextContent(`${hostile} · 2.3 MB · Edit saved`);
    expect(card.querySelector('img')).toBeNull();
    expect(within(card).getByTitle('Marked moments: 2')).toHaveTextContent('2');
  });

  it('shows no badge for markers that are not marks, and no source for other kinds', () => {
    const clip = clipEntry('bodycam-clip-20250102-030405.mp4', { kind: 'clip', meta: { markers: 'many' } });
    renderInApp(() => <ClipCard {...cardProps(clip)} />);
    const card = screen.getByRole('listitem', { name: clip.name });
    expect(within(card).queryByTitle(/Marked moments/)).toBeNull();
    expect(card).toHaveTextContent(`Clip · ${shortDate(new Date(2025, 0, 2, 3, 4, 5).getTime(), 'en')}`);
    expect(card).toHaveTextContent(/^Clip · .*1 MB$/);
    expect(card.querySelector('[data-role="damaged"]')).toBeNull();
  });

  it.each([
    ['en', 'This clip seems damaged'],
    ['es', 'Este clip parece dañado'],
  ])('marks a clip cut short of its own index, in "%s"', (locale, text) => {
    renderIn(locale, clipEntry('cut.mp4', { damaged: true }));
    const mark = screen.getByRole('listitem', { name: 'cut.mp4' }).querySelector('[data-role="damaged"]');
    expect(mark).toHaveTextContent(text);
    expect(mark?.getAttribute('title')).toMatch(locale === 'es' ? /índice/ : /index/);
    localStorage.removeItem('tolvo-locale');
  });

  // The card under the app's own language provider, in `locale`.
  const renderIn = (locale: string, clip: ClipEntry) => {
    localStorage.setItem('tolvo-locale', locale);
    render(() => (
      <I18nProvider>
        <ThemeProvider>
          <ClipCard {...cardProps(clip)} />
        </ThemeProvider>
      </I18nProvider>
    ));
  };

  it('speaks Spanish in Spanish', () => {
    const clip = clipEntry('holiday.mov', { size: 1.5 * 1024 * 1024 });
    renderIn('es', clip);
    const card = screen.getByRole('listitem', { name: 'holiday.mov' });
    expect(card).toHaveTextContent(`Grabación · ${shortDate(clip.mtimeMs, 'es')}`);
    expect(card).toHaveTextContent('1,5 MB');
  });

  it('asks for its thumbnail only once near the visible area, then shows it with the length', async () => {
    let answer!: (made: Awaited<ReturnType<typeof thumbnailFor>>) => void;
    vi.mocked(thumbnailFor).mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const clip = clipEntry('a.mp4');
    const props = cardProps(clip);
    renderInApp(() => <ClipCard {...props} />);
    const card = screen.getByRole('listitem', { name: 'a.mp4' });
    expect(nearObservers()[0].options).toMatchObject({ rootMargin: '200px' });
    expect(thumbnailFor).not.toHaveBeenCalled();
    expect(card.querySelector('[data-thumbnail="loading"]')).toHaveClass('animate-pulse');

    nearCards();
    expect(thumbnailFor).toHaveBeenCalledWith({ path: clip.path, size: clip.size, mtimeMs: clip.mtimeMs });
    answer({ url: 'blob:a', duration: 65.9, width: 1280, height: 720 });
    await waitFor(() => expect(card.querySelector('img')).toHaveAttribute('src', 'blob:a'));
    expect(card).toHaveTextContent('1:05');
    expect(props.onDuration).toHaveBeenCalledWith(65.9);
    // Near once is enough.
    expect(nearObservers()[0].observed.size).toBe(0);
  });

  it('marks a failed thumbnail', async () => {
    vi.mocked(thumbnailFor).mockRejectedValue(new Error('no video track'));
    renderInApp(() => <ClipCard {...cardProps(clipEntry('broken.mp4'))} />);
    nearCards();
    const card = screen.getByRole('listitem', { name: 'broken.mp4' });
    await waitFor(() =>
      expect(card.querySelector('[data-thumbnail="failed"]')).toHaveClass('text-red-500/60'),
    );
  });

  it('offers watch, edit, remove and reveal, and toggles on its check box only while nothing is selected', async () => {
    const clip = clipEntry('a.mp4');
    const props = cardProps(clip);
    renderInApp(() => <ClipCard {...props} />);
    const card = screen.getByRole('listitem', { name: 'a.mp4' });
    fireEvent.click(within(card).getByRole('button', { name: 'Watch' }));
    fireEvent.click(within(card).getByRole('button', { name: 'Edit' }));
    fireEvent.click(within(card).getByRole('button', { name: 'Delete' }));
    expect(
      [props.onView, props.onEdit, props.onRemove].map((spy) => vi.mocked(spy).mock.calls.length),
    ).toEqual([1, 1, 1]);
    fireEvent.click(card);
    expect(props.onToggle).not.toHaveBeenCalled();
    fireEvent.click(within(card).getByRole('checkbox', { name: 'Select' }), { shiftKey: true });
    expect(props.onToggle).toHaveBeenCalledWith(true);
    fireEvent.click(within(card).getByRole('button', { name: 'Show in folder' }));
    expect(shell.bus.calls.map((call) => [call.command, call.args])).toEqual([
      ['clips_reveal', { path: clip.path }],
    ]);
  });
});
