// The capture source picker as the member sees it, alone and as the bodycam provider opens it.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { createStore } from 'solid-js/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import type { CaptureSource } from './bodycamBridge';
import { BodycamProvider, useBodycam } from './BodycamProvider';
import { CaptureSourcePicker } from './CaptureSourcePicker';

vi.mock('../channels/roles/RoleProvider', () => ({ useRoles: () => ({ can: () => true }) }));
vi.mock('../voice/realtime/ChatProvider', () => ({
  useChat: () => ({
    setBodycamSharing: () => {},
    onBodycamStopped: () => () => {},
    connected: () => true,
    me: () => null,
  }),
}));

afterEach(() => {
  cleanup();
  setShellForTests(undefined);
});

const source = (id: string, kind: CaptureSource['kind'], title: string): CaptureSource => ({
  id,
  kind,
  title,
  thumbnail: '',
});

function renderPicker(sources: CaptureSource[], title?: string) {
  const [list, setList] = createStore(sources);
  const onSelect = vi.fn();
  const onClose = vi.fn();
  renderInApp(() => (
    <CaptureSourcePicker open title={title} sources={list} onSelect={onSelect} onClose={onClose} />
  ));
  return { setList, onSelect, onClose };
}

describe('CaptureSourcePicker', () => {
  it('shows screens then windows under their headings, each tile naming its source in full', () => {
    const { onSelect } = renderPicker([
      source('window:1', 'window', 'A very long window title that does not fit'),
      source('screen:0', 'screen', 'Screen 1'),
    ]);
    const dialog = screen.getByRole('dialog', { name: 'Choose what to share' });
    expect(
      within(dialog)
        .getAllByRole('heading', { level: 3 })
        .map((heading) => heading.textContent),
    ).toEqual(['Screens', 'Windows']);
    const tile = within(dialog).getByRole('button', { name: 'A very long window title that does not fit' });
    expect(tile).toHaveAttribute('title', 'A very long window title that does not fit');
    fireEvent.click(tile);
    expect(onSelect).toHaveBeenCalledWith('window:1');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('a list of windows only has no screens heading, and an empty list says so', () => {
    renderPicker([source('window:1', 'window', 'Game')], 'Choose what to record');
    const dialog = screen.getByRole('dialog', { name: 'Choose what to record' });
    expect(
      within(dialog)
        .getAllByRole('heading', { level: 3 })
        .map((heading) => heading.textContent),
    ).toEqual(['Windows']);
    cleanup();
    renderPicker([]);
    expect(screen.getByRole('dialog')).toHaveTextContent('No screen or window to capture was found.');
    expect(screen.queryAllByRole('heading', { level: 3 })).toEqual([]);
  });

  it('a late thumbnail replaces the placeholder in the same tile', () => {
    const { setList } = renderPicker([
      source('screen:0', 'screen', 'Screen 1'),
      source('window:1', 'window', 'Game'),
    ]);
    const tile = screen.getByRole('button', { name: 'Game' });
    expect(tile.querySelector('[data-placeholder]')).not.toBeNull();
    setList(1, 'thumbnail', 'data:image/png;base64,AAAA');
    expect(screen.getByRole('button', { name: 'Game' })).toBe(tile);
    expect(tile.querySelector('[data-placeholder]')).toBeNull();
    expect(tile.querySelector('img')).toHaveAttribute('src', 'data:image/png;base64,AAAA');
    expect(
      screen.getByRole('button', { name: 'Screen 1' }).querySelector('[data-placeholder]'),
    ).not.toBeNull();
  });

  it("shows a window's title as text, never as markup", () => {
    renderPicker([source('window:1', 'window', '<img src=x onerror=alert(1)>')]);
    const tile = screen.getByRole('button', { name: '<img src=x onerror=alert(1)>' });
    expect(tile).toHaveTextContent('<img src=x onerror=alert(1)>');
    expect(tile.querySelector('img')).toBeNull();
  });
});

describe('BodycamProvider', () => {
  it('useBodycam fails outside the provider', () => {
    function Reader() {
      useBodycam();
      return null;
    }
    expect(() => renderInApp(() => <Reader />)).toThrow('useBodycam must be used within a BodycamProvider');
  });

  it('opens the picker on a start, and closing it stops the thumbnails', async () => {
    const shell = createFakeShell();
    setShellForTests(shell);
    const pending: (() => void)[] = [];
    shell.bus.handle('list_capture_sources', () => [
      source('screen:0', 'screen', 'Screen 1'),
      source('window:1', 'window', 'Game'),
    ]);
    shell.bus.handle(
      'capture_thumbnail',
      () => new Promise<string>((resolve) => pending.push(() => resolve('data:x'))),
    );
    let start!: () => Promise<void>;
    function Starter() {
      start = useBodycam().startSharing;
      return null;
    }
    renderInApp(() => (
      <BodycamProvider desktop>
        <Starter />
      </BodycamProvider>
    ));
    void start();
    const dialog = await screen.findByRole('dialog', { name: 'Choose what to share' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    pending.forEach((resolve) => resolve());
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(shell.bus.calls.filter((call) => call.command === 'capture_thumbnail')).toHaveLength(1);
  });
});
