// The editor view over a fake host, a recording audio context and a stand-in exporter: its keys and tools,
// the save on closing, and the export dialog.
import { cleanup, fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmHost, onToast, resolveConfirm, type Toast } from '../foundation/feedback';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { canDeleteSelection, ClipEditor, EditorView } from './ClipEditor';
import type { EditDocument } from './editDocument';
import { segment, testEdit } from './editFixtures';
import { ExportError, exportEdit } from './exportEdit';
import { FakeAudioContext } from './fakeAudioContext';
import { clipEntry } from './libraryFixtures';
import { ClipRefusedError } from './clipRefusal';
import { openClipForEditing } from './openEditor';

vi.mock('./exportEdit', async (original) => ({
  ...(await original<typeof import('./exportEdit')>()),
  exportEdit: vi.fn(),
}));
vi.mock('./openEditor', async (original) => ({
  ...(await original<typeof import('./openEditor')>()),
  openClipForEditing: vi.fn(),
}));

const clip = clipEntry('clip.mp4');
let shell: FakeShell;
let written: EditDocument[];
let toasts: Toast[];
let stopToasts: () => void;
const onClose = vi.fn();

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  written = [];
  shell.bus.handle('clips_write_edit', ({ json }) => void written.push(JSON.parse(json as string)));
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  onClose.mockClear();
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue();
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  stopToasts();
  resolveConfirm(false);
  setShellForTests(undefined);
  vi.restoreAllMocks();
  vi.mocked(exportEdit).mockReset();
});

function showEditor(document = testEdit(), damaged = false) {
  const context = Object.assign(new FakeAudioContext(), { resume: async () => {}, close: async () => {} });
  renderInApp(() => (
    <>
      <EditorView
        clip={clip}
        opened={{ document, audio: { tracks: [null], extra: new Map() }, damaged }}
        context={context as unknown as AudioContext}
        onClose={onClose}
      />
      <ConfirmHost />
    </>
  ));
}

const press = (key: string, init: KeyboardEventInit = {}, target: Element = document.body) =>
  fireEvent.keyDown(target, { key, bubbles: true, ...init });
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const playhead = () => document.querySelector('[data-role="playhead"]')!.textContent;
const inspector = () => document.querySelector('[data-role="inspector"]')!.textContent;

describe('opening', () => {
  beforeEach(() =>
    vi.stubGlobal(
      'AudioContext',
      class extends FakeAudioContext {
        close = vi.fn(async () => {});
      },
    ),
  );
  afterEach(() => vi.unstubAllGlobals());

  it('says it is opening, then shows the edit', async () => {
    let open!: (opened: Awaited<ReturnType<typeof openClipForEditing>>) => void;
    vi.mocked(openClipForEditing).mockReturnValue(new Promise((resolve) => (open = resolve)));
    renderInApp(() => <ClipEditor clip={clip} onClose={onClose} />);
    screen.getByText('Opening the editor…');
    open({ document: testEdit(), audio: { tracks: [null], extra: new Map() }, damaged: false });
    await screen.findByText('0:00.0 / 0:10.0');
    expect(vi.mocked(openClipForEditing).mock.calls[0].slice(0, 2)).toEqual([clip, undefined]);
  });

  it.each([
    ['the Back button', () => fireEvent.click(button('Back'))],
    ['Escape', () => press('Escape')],
  ])('fails with a way back by %s', async (_, goBack) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    let fail!: (error: Error) => void;
    vi.mocked(openClipForEditing).mockReturnValue(new Promise((_, reject) => (fail = reject)));
    renderInApp(() => <ClipEditor clip={clip} window={{ start: 300, end: 600 }} onClose={onClose} />);
    // While it is still opening, Escape is not yet the failure screen's.
    press('Escape');
    fail(new Error('no video'));
    await screen.findByText("Couldn't open the clip in the editor.");
    expect(log).toHaveBeenCalledWith('Failed to open the clip in the editor', expect.any(Error));
    expect(onClose).not.toHaveBeenCalled();
    goBack();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['empty', 'The file is empty.'],
    ['noVideo', 'The file has no video.'],
    ['tooLarge', 'The picture is larger than 8192 pixels a side or 8K in all.'],
    ['damaged', 'The file is damaged: part of its data cannot be read.'],
  ] as const)('says a clip is %s where that keeps it from opening', async (reason, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(openClipForEditing).mockRejectedValue(new ClipRefusedError(reason));
    renderInApp(() => <ClipEditor clip={clip} onClose={onClose} />);
    await screen.findByText("Couldn't open the clip in the editor.");
    expect(screen.getByText(text)).toBeTruthy();
  });
});

describe('canDeleteSelection', () => {
  const two = testEdit({ segments: [segment(0, 5), segment(5, 10)] });
  it.each([
    ['nothing selected', testEdit(), undefined, false],
    ['the only segment', testEdit(), { kind: 'segment', id: 's0' }, false],
    ['one of two segments', two, { kind: 'segment', id: 's5' }, true],
    ['a segment an undo took away', testEdit(), { kind: 'segment', id: 's5' }, false],
    [
      'a censor',
      testEdit({ censor: [{ id: 'c1', kind: 'box', start: 0, end: 1, keys: [] }] }),
      { kind: 'censor', id: 'c1' },
      true,
    ],
  ] as const)('%s', (_, edit, selection, allowed) =>
    expect(canDeleteSelection(edit, selection)).toBe(allowed),
  );
});

describe('keys', () => {
  it('moves the playhead by a frame, and by a second with Shift', () => {
    showEditor();
    for (let i = 0; i < 3; i++) press('ArrowRight');
    expect(playhead()).toBe('0:00.1 / 0:10.0');
    press('ArrowRight', { shiftKey: true });
    expect(playhead()).toBe('0:01.1 / 0:10.0');
    press('ArrowLeft', { shiftKey: true });
    press('ArrowLeft', { shiftKey: true });
    expect(playhead()).toBe('0:00.0 / 0:10.0');
  });

  it('splits only a tenth of a second or more from a segment start, and deletes the piece', () => {
    showEditor();
    press('ArrowRight');
    press('s');
    expect(inspector()).toContain('Click a block');
    expect(button('Undo')).toBeDisabled();
    press('ArrowRight', { shiftKey: true });
    press('s');
    expect(inspector()).toContain('Part 2');
    expect(button('Delete selection')).toBeEnabled();
    press('Delete');
    expect(inspector()).toContain('Click a block');
    expect(button('Delete selection')).toBeDisabled();
    press('z', { ctrlKey: true });
    press('z', { ctrlKey: true });
    expect(button('Undo')).toBeDisabled();
  });

  it('leaves crop mode, then clears the selection, then closes after saving', async () => {
    showEditor();
    fireEvent.click(button('Crop and zoom'));
    expect(inspector()).toContain('Drag the yellow box');
    fireEvent.click(button('Add censor'));
    fireEvent.click(screen.getByRole('menuitem', { name: /Pixelate/ }));
    expect(inspector()).toContain('Censor');
    press('Escape');
    expect(inspector()).toContain('Click a block');
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(written).toHaveLength(1);
    expect(written[0].censor.map((censor) => censor.kind)).toEqual(['pixelate']);
    expect(written[0].crop).toEqual({ x: 0.2, y: 0.2, w: 0.6, h: 0.6 });
  });

  it('closes the censor menu on a press outside it', () => {
    showEditor();
    fireEvent.click(button('Add censor'));
    expect(screen.getByRole('menu')).toBeTruthy();
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it.each([
    ['a text field', 'input', false],
    ['a selector', 'select', false],
    ['a slider', 'range', true],
  ])('Space on %s plays: %s', (_, kind, plays) => {
    showEditor();
    const control = document.createElement(kind === 'select' ? 'select' : 'input');
    if (kind === 'range') control.setAttribute('type', 'range');
    document.body.append(control);
    press(' ', {}, control);
    expect(button(plays ? 'Pause' : 'Play')).toBeTruthy();
    control.remove();
  });

  it('are left alone while the export dialog is open', () => {
    showEditor();
    press('ArrowRight', { shiftKey: true });
    fireEvent.click(button('Export'));
    press('s');
    press('Escape', {}, screen.getByRole('dialog'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(button('Undo')).toBeDisabled();
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('export dialog', () => {
  const openExport = (damaged = false) => {
    showEditor(testEdit(), damaged);
    fireEvent.click(button('Export'));
    return screen.getByRole('dialog');
  };

  it('sets the quality as an undoable change and shows the size', () => {
    const dialog = openExport();
    const size = () => dialog.querySelector('[data-role="export-size"]')!.textContent;
    expect(size()).toBe('1280×720 · 0:10');
    fireEvent.change(within(dialog).getByRole('combobox'), { target: { value: '1080' } });
    expect(size()).toBe('1920×1080 · 0:10');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    fireEvent.click(button('Undo'));
    fireEvent.click(button('Export'));
    expect(screen.getByRole('dialog').querySelector('[data-role="export-size"]')!.textContent).toBe(
      '1280×720 · 0:10',
    );
  });

  it('asks before replacing the original', async () => {
    vi.mocked(exportEdit).mockResolvedValue('/clips/clip.mp4');
    const dialog = openExport();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Replace the original' }));
    await screen.findByText('Replace the original clip?');
    resolveConfirm(false);
    await waitFor(() => expect(screen.queryByText('Replace the original clip?')).toBeNull());
    expect(exportEdit).not.toHaveBeenCalled();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Replace the original' }));
    await screen.findByText('Replace the original clip?');
    resolveConfirm(true);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(vi.mocked(exportEdit).mock.calls[0][3].replace).toBe(true);
    expect(toasts.map((toast) => toast.key)).toEqual(['clips.replaced']);
  });

  it('shows its progress and stops on cancel without a word', async () => {
    vi.mocked(exportEdit).mockImplementation(
      (_clip, _edit, _audio, { signal, onProgress }) =>
        new Promise((_, reject) => {
          onProgress?.(0.5);
          signal?.addEventListener('abort', () => reject(new ExportError('cancelled')));
        }),
    );
    const dialog = openExport();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save as a new clip' }));
    await within(dialog).findByText('Exporting… 50%');
    expect(button('Back')).toBeDisabled();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    await within(dialog).findByRole('button', { name: 'Save as a new clip' });
    expect(toasts).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('toasts a new clip and goes back to the library', async () => {
    vi.mocked(exportEdit).mockResolvedValue('/clips/edit-1.mp4');
    const dialog = openExport();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save as a new clip' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['success', 'clips.exported']]);
    expect(vi.mocked(exportEdit).mock.calls[0][3].replace).toBe(false);
  });

  it('offers no export of a clip that cannot be read to its end, and says why', () => {
    const dialog = openExport(true);
    expect(screen.getByRole('status')).toHaveTextContent(
      /^This clip seems damaged: It ends before its own index/,
    );
    within(dialog).getByText(
      "This clip can't be read to its end (it seems damaged), so it can't be exported.",
    );
    expect(within(dialog).queryByRole('button', { name: 'Save as a new clip' })).toBeNull();
    expect(within(dialog).queryByRole('button', { name: 'Replace the original' })).toBeNull();
  });

  it.each([
    [new ExportError('video-codec'), 'clips.export.video-codec'],
    [new ExportError('damaged'), 'clips.export.damaged'],
    [new ExportError('audio-codec'), 'clips.export.audio-codec'],
    [new ExportError('failed', 'disk full'), 'clips.export.failed'],
  ])('shows %s as %s', async (error, key) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(exportEdit).mockRejectedValue(error);
    const dialog = openExport();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save as a new clip' }));
    await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual([key]));
    expect(toasts[0].kind).toBe('error');
    expect(log).toHaveBeenCalledWith('Export failed', error);
    expect(onClose).not.toHaveBeenCalled();
  });
});
