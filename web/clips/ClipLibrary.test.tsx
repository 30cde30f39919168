// The clip library over a fake host: listing, tabs, selection, removal, import and keys.
import { cleanup, fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { recordingFolder, setRecordingFolder } from '../bodycam/recordingSettingsStore';
import { ConfirmHost, onToast, type Toast } from '../foundation/feedback';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import type { ClipEntry } from './clipsBridge';
import { ClipLibrary } from './ClipLibrary';
import { enqueueImports } from './importQueue';
import { clipEntry, nearCards, useNearCards } from './libraryFixtures';
import { thumbnailFor } from './thumbnails';

vi.mock('./thumbnails', async (original) => ({
  ...(await original<typeof import('./thumbnails')>()),
  thumbnailFor: vi.fn(),
}));
vi.mock('./importQueue', async (original) => ({
  ...(await original<typeof import('./importQueue')>()),
  enqueueImports: vi.fn(),
}));

let shell: FakeShell;
let listed: ClipEntry[];
let toasts: Toast[];
let stopToasts: () => void;
useNearCards();

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  setRecordingFolder('/clips');
  listed = [];
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  shell.bus.handle('clips_open', () => listed);
  shell.bus.handle('clips_list', () => listed);
  shell.bus.handle('clips_trash', () => null);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.mocked(thumbnailFor).mockImplementation(() => new Promise(() => {}));
});

afterEach(() => {
  cleanup();
  stopToasts();
  setShellForTests(undefined);
  vi.restoreAllMocks();
  vi.mocked(enqueueImports).mockClear();
});

const onClose = vi.fn();
const onEdit = vi.fn();

async function open(clips: ClipEntry[]) {
  listed = clips;
  onClose.mockClear();
  onEdit.mockClear();
  renderInApp(() => (
    <>
      <ClipLibrary onClose={onClose} onEdit={onEdit} />
      <ConfirmHost />
    </>
  ));
  if (clips.length > 0) await screen.findByRole('listitem', { name: clips[0].name });
}

const card = (name: string) => screen.getByRole('listitem', { name });
const checkbox = (name: string) => within(card(name)).getByRole('checkbox', { name: 'Select' });
const checked = () =>
  screen
    .queryAllByRole('listitem')
    .filter((item) => within(item).getByRole('checkbox').getAttribute('aria-checked') === 'true')
    .map((item) => item.getAttribute('aria-label'));
const commands = (name: string) => shell.bus.calls.filter((call) => call.command === name);
const tab = (name: RegExp) => screen.getByRole('tab', { name });
const press = (key: string, init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(document.body, { key, bubbles: true, ...init });
const dialog = () => screen.getByRole('dialog');

// A recording, a clip, a recording, a clip, a recording: the filtered order differs from the whole one.
const mixed = [
  clipEntry('r1.mp4'),
  clipEntry('bodycam-clip-1.mp4', { kind: 'clip' }),
  clipEntry('r2.mp4'),
  clipEntry('bodycam-clip-2.mp4', { kind: 'clip' }),
  clipEntry('r3.mp4'),
];

describe('folder and listing', () => {
  it('without a recording folder shows the choose-folder state, with no import button or drop overlay', async () => {
    setRecordingFolder('   ');
    await open([]);
    expect(screen.getByText('No recordings folder yet')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Import' })).toBeNull();
    const root = document.querySelector('[data-view="clip-library"]')!;
    const dataTransfer = { types: ['Files'], files: [], dropEffect: 'copy' };
    fireEvent.dragEnter(root, { dataTransfer });
    fireEvent.dragOver(root, { dataTransfer });
    expect(dataTransfer.dropEffect).toBe('none');
    expect(screen.queryByText('Drop to import')).toBeNull();
    expect(commands('clips_open')).toEqual([]);

    // A chosen folder becomes the recording folder and is opened.
    shell.bus.handle('plugin:dialog|open', () => '/videos');
    listed = [clipEntry('a.mp4')];
    fireEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
    await screen.findByRole('listitem', { name: 'a.mp4' });
    expect(recordingFolder()).toBe('/videos');
    expect(commands('clips_open').map((call) => call.args)).toEqual([{ folder: '/videos' }]);
  });

  it('opens the trimmed folder on mount and lists a finished recording on "tolvo:recording-file"', async () => {
    setRecordingFolder('  /clips  ');
    await open([clipEntry('a.mp4')]);
    expect(commands('clips_open').map((call) => call.args)).toEqual([{ folder: '/clips' }]);

    listed = [clipEntry('b.mp4'), ...listed];
    window.dispatchEvent(new CustomEvent('tolvo:recording-file', { detail: { path: '/clips/b.mp4' } }));
    await screen.findByRole('listitem', { name: 'b.mp4' });
    listed = [clipEntry('c.mp4'), ...listed];
    window.dispatchEvent(new Event('tolvo:recording-file'));
    await screen.findByRole('listitem', { name: 'c.mp4' });
    expect(screen.getAllByRole('listitem').map((item) => item.getAttribute('aria-label'))).toEqual([
      'c.mp4',
      'b.mp4',
      'a.mp4',
    ]);
    expect(commands('clips_list')).toHaveLength(2);
  });

  it('keeps only listed clips selected and shows the body states', async () => {
    await open([clipEntry('a.mp4'), clipEntry('b.mp4')]);
    fireEvent.click(checkbox('a.mp4'));
    fireEvent.click(checkbox('b.mp4'));
    listed = [clipEntry('b.mp4')];
    window.dispatchEvent(new Event('tolvo:recording-file'));
    await waitFor(() => expect(screen.queryByRole('listitem', { name: 'a.mp4' })).toBeNull());
    expect(screen.getByText('Selected: 1')).toBeInTheDocument();

    shell.bus.handle('clips_list', () => {
      throw new Error('no clips folder open');
    });
    listed = [];
    window.dispatchEvent(new Event('tolvo:recording-file'));
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith('Failed to list clips', expect.anything()),
    );
    // A failed reload keeps what was listed.
    expect(card('b.mp4')).toBeInTheDocument();
  });

  it.each([
    [
      'a failed first load',
      () => Promise.reject(new Error('folder not found')),
      "Couldn't read the recordings folder.",
    ],
    ['an empty folder', () => Promise.resolve([]), 'No clips yet'],
  ])('shows %s', async (_, answer, text) => {
    shell.bus.handle('clips_open', answer);
    await open([]);
    expect(await screen.findByText(text)).toBeInTheDocument();
  });
});

describe('tabs and selection', () => {
  it('offers the import tab once an imported clip exists, with counts', async () => {
    await open([clipEntry('r1.mp4'), clipEntry('bodycam-clip-1.mp4', { kind: 'clip' })]);
    expect(screen.getAllByRole('tab').map((item) => item.textContent)).toEqual([
      'All2',
      'Clips1',
      'Recordings1',
      'Edits0',
    ]);
    listed = [clipEntry('holiday.mp4', { kind: 'import' }), ...listed];
    window.dispatchEvent(new Event('tolvo:recording-file'));
    await waitFor(() => expect(tab(/^Imported/).textContent).toBe('Imported1'));
    fireEvent.click(tab(/^Imported/));
    expect(screen.getAllByRole('listitem').map((item) => item.getAttribute('aria-label'))).toEqual([
      'holiday.mp4',
    ]);
  });

  it('selects Shift ranges in the shown order, toggles any card while selecting, and a tab clears it', async () => {
    await open(mixed);
    fireEvent.click(tab(/^Recordings/));
    fireEvent.click(checkbox('r1.mp4'));
    fireEvent.click(checkbox('r3.mp4'), { shiftKey: true });
    expect(checked()).toEqual(['r1.mp4', 'r2.mp4', 'r3.mp4']);
    expect(screen.getByText('Selected: 3')).toBeInTheDocument();
    // While a selection exists the card's buttons step aside and the whole card toggles.
    expect(within(card('r2.mp4')).queryByRole('button', { name: 'Watch' })).toBeNull();
    fireEvent.click(card('r2.mp4'));
    expect(checked()).toEqual(['r1.mp4', 'r3.mp4']);
    expect(screen.getByRole('button', { name: 'Select all' })).toBeInTheDocument();

    fireEvent.click(tab(/^All/));
    expect(checked()).toEqual([]);
    expect(screen.getByRole('button', { name: 'Import' })).toBeInTheDocument();
  });
});

describe('removal', () => {
  it('asks before moving one card to the recycle bin, and a declined question moves nothing', async () => {
    await open([clipEntry('a.mp4'), clipEntry('b.mp4')]);
    fireEvent.click(within(card('a.mp4')).getByRole('button', { name: 'Delete' }));
    expect(within(dialog()).getByText('Delete this clip?')).toBeInTheDocument();
    expect(within(dialog()).getByText('a.mp4 will go to the recycle bin.')).toBeInTheDocument();
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(commands('clips_trash')).toEqual([]);

    fireEvent.click(within(card('a.mp4')).getByRole('button', { name: 'Delete' }));
    const confirm = within(dialog()).getByRole('button', { name: 'Delete' });
    expect(confirm.className).toContain('bg-red-600');
    fireEvent.click(confirm);
    await waitFor(() => expect(screen.queryByRole('listitem', { name: 'a.mp4' })).toBeNull());
    expect(commands('clips_trash').map((call) => call.args)).toEqual([{ paths: ['/clips/a.mp4'] }]);
    expect(toasts).toMatchObject([{ kind: 'success', key: 'clips.removed', params: { n: 1 } }]);
  });

  it('removes the shown selection with one question and clears the selection', async () => {
    await open(mixed);
    fireEvent.click(checkbox('r1.mp4'));
    fireEvent.click(checkbox('r2.mp4'));
    fireEvent.click(screen.getByRole('button', { name: 'Delete (2)' }));
    expect(within(dialog()).getByText('Delete these clips (2)?')).toBeInTheDocument();
    expect(within(dialog()).getByText('They will go to the recycle bin.')).toBeInTheDocument();
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.getAllByRole('listitem')).toHaveLength(3));
    expect(commands('clips_trash').map((call) => call.args)).toEqual([
      { paths: ['/clips/r1.mp4', '/clips/r2.mp4'] },
    ]);
    expect(toasts).toMatchObject([{ kind: 'success', key: 'clips.removedMany', params: { n: 2 } }]);
    expect(checked()).toEqual([]);
    expect(screen.queryByText(/^Selected/)).toBeNull();
  });

  it('tells of a failed removal and reads the folder again after a failed multiple one', async () => {
    shell.bus.handle('clips_trash', () => {
      throw new Error('trash: permission denied');
    });
    await open([clipEntry('a.mp4'), clipEntry('b.mp4')]);
    fireEvent.click(within(card('a.mp4')).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toasts).toMatchObject([{ kind: 'error', key: 'clips.removeFailed' }]));
    expect(console.error).toHaveBeenCalledWith('Failed to remove the clip', expect.anything());
    expect(commands('clips_list')).toEqual([]);

    // The first file did go to the bin before the failure: the reload shows it gone.
    fireEvent.click(checkbox('a.mp4'));
    fireEvent.click(checkbox('b.mp4'));
    listed = [clipEntry('b.mp4')];
    fireEvent.click(screen.getByRole('button', { name: 'Delete (2)' }));
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByRole('listitem', { name: 'a.mp4' })).toBeNull());
    expect(console.error).toHaveBeenCalledWith('Failed to remove the clips', expect.anything());
    expect(toasts.map((toast) => toast.key)).toEqual(['clips.removeFailed', 'clips.removeFailed']);
    expect(commands('clips_list')).toHaveLength(1);
  });
});

describe('import', () => {
  const video = new File([new Uint8Array(4)], 'video.mp4');
  const notes = new File(['hello'], 'notes.txt');

  it('shows the drop overlay until the drag leaves, queues dropped videos and names the others', async () => {
    await open([clipEntry('a.mp4')]);
    const root = document.querySelector('[data-view="clip-library"]')!;
    const dataTransfer = { types: ['Files'], files: [notes, video], dropEffect: 'none' };
    fireEvent.dragEnter(root, { dataTransfer });
    fireEvent.dragEnter(card('a.mp4'), { dataTransfer });
    fireEvent.dragOver(card('a.mp4'), { dataTransfer });
    expect(dataTransfer.dropEffect).toBe('copy');
    fireEvent.dragLeave(root, { dataTransfer });
    expect(screen.getByText('Drop to import')).toBeInTheDocument();
    fireEvent.dragLeave(card('a.mp4'), { dataTransfer });
    expect(screen.queryByText('Drop to import')).toBeNull();

    fireEvent.dragEnter(root, { dataTransfer });
    fireEvent.drop(root, { dataTransfer });
    expect(screen.queryByText('Drop to import')).toBeNull();
    expect(enqueueImports).toHaveBeenCalledWith([video]);
    expect(toasts).toMatchObject([
      { kind: 'error', key: 'clips.import.unsupported', params: { names: 'notes.txt' } },
    ]);
  });

  it('queues the picked videos, and tells of a failed pick', async () => {
    const picked = [{ token: 'video:1', name: 'x.mov', size: 1, mtimeMs: 0 }];
    let labels: unknown;
    shell.bus.handle('clips_import_pick', (args) => ((labels = JSON.parse(String(args.labels))), picked));
    await open([clipEntry('a.mp4')]);
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    await waitFor(() => expect(enqueueImports).toHaveBeenCalledWith(picked));
    // The host's dialog has no translation of its own: the page gives it its texts.
    expect(labels).toEqual({
      title: 'Import videos',
      filter: 'Videos',
      accept: 'Open',
      reject: 'Cancel',
      fileName: 'File name:',
      fileType: 'Files of type:',
      lookIn: 'Look in:',
    });

    shell.bus.handle('clips_import_pick', () => {
      throw new Error('dialog failed');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    await waitFor(() => expect(toasts).toMatchObject([{ kind: 'error', key: 'clips.import.failed' }]));
    expect(console.error).toHaveBeenCalledWith('Failed to pick videos', expect.anything());
    expect(enqueueImports).toHaveBeenCalledTimes(1);
  });
});

describe('keys', () => {
  it('Ctrl+A selects the shown clips only, Delete asks, and Escape clears, goes back, then closes', async () => {
    await open(mixed);
    fireEvent.click(tab(/^Clips/));
    press('a', { ctrlKey: true });
    expect(checked()).toEqual(['bodycam-clip-1.mp4', 'bodycam-clip-2.mp4']);
    press('Delete');
    expect(within(dialog()).getByText('Delete these clips (2)?')).toBeInTheDocument();
    // Escape closes the question above the library and nothing else.
    press('Escape');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(checked()).toHaveLength(2);
    expect(commands('clips_trash')).toEqual([]);

    press('Escape');
    expect(checked()).toEqual([]);
    fireEvent.click(within(card('bodycam-clip-1.mp4')).getByRole('button', { name: 'Watch' }));
    expect(document.querySelector('video')).not.toBeNull();
    press('Escape');
    expect(document.querySelector('video')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

it("opens a 20-minute recording's edit in the player, whose Edit from here at 18:00 asks for 15:00-20:00", async () => {
  const long = clipEntry('long.mp4');
  vi.mocked(thumbnailFor).mockImplementation(async (clip) => ({
    url: 'blob:' + clip.path,
    duration: clip.path === long.path ? 1200 : 30,
    width: 1280,
    height: 720,
  }));
  await open([long, clipEntry('short.mp4')]);
  nearCards();
  await within(card('long.mp4')).findByText('20:00');
  await within(card('short.mp4')).findByText('0:30');
  fireEvent.click(within(card('long.mp4')).getByRole('button', { name: 'Edit' }));
  const video = document.querySelector('video')!;
  expect(screen.getByText(/editor works on 5 minutes at a time/)).toBeInTheDocument();
  video.currentTime = 18 * 60;
  fireEvent.timeUpdate(video);
  fireEvent.click(screen.getByRole('button', { name: 'Edit from here' }));
  expect(onEdit).toHaveBeenCalledWith(expect.objectContaining({ name: 'long.mp4' }), {
    start: 900,
    end: 1200,
  });

  // A short clip goes straight to the editor.
  fireEvent.click(screen.getByRole('button', { name: 'Back' }));
  fireEvent.click(within(card('short.mp4')).getByRole('button', { name: 'Edit' }));
  expect(onEdit).toHaveBeenLastCalledWith(expect.objectContaining({ name: 'short.mp4' }));
  expect(document.querySelector('video')).toBeNull();
});
