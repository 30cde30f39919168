import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { confirmDialog, resolveConfirm } from '../../foundation/feedback/confirm';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ImageViewer } from './ImageViewer';
import { openViewerCount } from './openViewers';

vi.mock('../../channels/profile/imageCache', () => ({
  uploadImageUrl: async (id: string, size: string) => `blob:${id}-${size}`,
}));

beforeEach(() => localStorage.setItem('tolvo-locale', 'en'));
afterEach(() => {
  resolveConfirm(false);
  cleanup();
  localStorage.clear();
});

function showViewer(ids: string[], index: number) {
  const [shown, setShown] = createSignal(index);
  const [open, setOpen] = createSignal(true);
  const reported: number[] = [];
  const onIndex = (next: number) => {
    reported.push(next);
    setShown(next);
  };
  render(() => (
    <I18nProvider>
      {open() && <ImageViewer ids={ids} index={shown()} onIndex={onIndex} onClose={() => setOpen(false)} />}
    </I18nProvider>
  ));
  return { reported, open, viewer: () => screen.queryByRole('dialog', { name: 'Image viewer' }) };
}

describe('ImageViewer', () => {
  it('shows the last image for an index past the end and reports it', async () => {
    const { reported } = showViewer(['a', 'b', 'c'], 5);
    expect(screen.getByText('3 of 3')).toBeInTheDocument();
    expect(reported).toEqual([2]);
    expect(await screen.findByRole('img', { name: 'Image 3' })).toHaveAttribute('src', 'blob:c-full');
  });

  it.each([
    { start: 2, keys: ['ArrowRight'], counter: '1 of 3' },
    { start: 0, keys: ['ArrowLeft'], counter: '3 of 3' },
    { start: 0, keys: ['ArrowRight', 'ArrowRight'], counter: '3 of 3' },
  ])('wraps around with $keys from $start', ({ start, keys, counter }) => {
    showViewer(['a', 'b', 'c'], start);
    for (const key of keys) fireEvent.keyDown(window, { key });
    expect(screen.getByText(counter)).toBeInTheDocument();
  });

  it('takes the keys before the page and counts itself as open', () => {
    const pageKeys = vi.fn();
    document.addEventListener('keydown', pageKeys, true);
    const { viewer } = showViewer(['a', 'b'], 0);
    expect(openViewerCount()).toBe(1);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(viewer()).toBeNull();
    expect(pageKeys).not.toHaveBeenCalled();
    expect(openViewerCount()).toBe(0);
    document.removeEventListener('keydown', pageKeys, true);
  });

  it('stays open on Escape while a confirmation is asked', () => {
    const { viewer } = showViewer(['a', 'b'], 0);
    void confirmDialog({ titleKey: 'settings.feedback.removeTitle' });
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(viewer()).not.toBeNull();
    expect(screen.getByText('1 of 2')).toBeInTheDocument();
  });

  it('closes on the backdrop, not on the header', () => {
    const { viewer } = showViewer(['a'], 0);
    expect(screen.queryByRole('button', { name: 'Next image' })).toBeNull();
    fireEvent.click(screen.getByText('1 of 1'));
    expect(viewer()).not.toBeNull();
    fireEvent.click(viewer()!);
    expect(viewer()).toBeNull();
  });
});
