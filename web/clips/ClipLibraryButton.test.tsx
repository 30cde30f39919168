// The header button: shown only where the member can record; it opens the library, loaded on demand, and the
// library's close hides it again.
import { cleanup, fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { setRecordingFolder } from '../bodycam/recordingSettingsStore';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { ClipLibraryButton } from './ClipLibraryButton';
import type { ClipEntry } from './clipsBridge';
import { clearFinishedImports, enqueueImports } from './importQueue';
import { clipEntry, useNearCards } from './libraryFixtures';

const [canRecord, setCanRecord] = createSignal(false);
vi.mock('../bodycam/BodycamProvider', () => ({ useBodycam: () => ({ canRecord }) }));
// The editor stands in as its way back, naming the clip it was opened on.
vi.mock('./ClipEditor', () => ({
  ClipEditor: (props: { clip: ClipEntry; onClose: () => void }) => (
    <button type="button" onClick={() => props.onClose()}>{`editing ${props.clip.name}`}</button>
  ),
}));

let shell: FakeShell;
let listed: ClipEntry[];
useNearCards();
beforeEach(() => {
  listed = [];
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('clips_open', () => listed);
  shell.bus.handle('clips_list', () => listed);
  setRecordingFolder('/clips');
});
afterEach(() => {
  cleanup();
  setShellForTests(undefined);
});

it('is shown where the member can record and opens the library until its close', async () => {
  setCanRecord(false);
  renderInApp(() => <ClipLibraryButton />);
  expect(screen.queryByRole('button', { name: 'My clips' })).toBeNull();

  setCanRecord(true);
  const button = screen.getByRole('button', { name: 'My clips' });
  expect(button.title).toBe('Open the clip library');
  fireEvent.click(button);
  const library = await screen.findByRole('dialog', { name: 'Clip library' });
  // The first load of the chunk transforms the media library, which on a busy machine takes a while.
  await screen.findByText('No clips yet', {}, { timeout: 20_000 });
  expect(shell.bus.calls.map((call) => call.command)).toEqual(['clips_open']);
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  expect(library).not.toBeInTheDocument();
});

it('shows the editor in place of the library, which lists the clips again when it closes', async () => {
  setCanRecord(true);
  listed = [clipEntry('clip.mp4')];
  renderInApp(() => <ClipLibraryButton />);
  fireEvent.click(screen.getByRole('button', { name: 'My clips' }));
  await screen.findByRole('listitem', { name: 'clip.mp4' }, { timeout: 20_000 });
  fireEvent.click(
    within(screen.getByRole('listitem', { name: 'clip.mp4' })).getByRole('button', { name: 'Edit' }),
  );
  fireEvent.click(await screen.findByRole('button', { name: 'editing clip.mp4' }));
  await screen.findByRole('listitem', { name: 'clip.mp4' });
  expect(shell.bus.calls.filter((call) => call.command === 'clips_open')).toHaveLength(2);
});

it("keeps the library under the editor: its tab stays, Escape is the editor's, and the import panel shows", async () => {
  setCanRecord(true);
  listed = [clipEntry('clip.mp4', { kind: 'clip' }), clipEntry('long.mp4', { kind: 'recording' })];
  // An import whose copy is still running when the editor opens.
  shell.bus.handle('clips_import_copy', () => new Promise(() => {}));
  renderInApp(() => <ClipLibraryButton />);
  fireEvent.click(screen.getByRole('button', { name: 'My clips' }));
  await screen.findByRole('listitem', { name: 'clip.mp4' }, { timeout: 20_000 });
  fireEvent.click(screen.getByRole('tab', { name: /Clips/ }));
  expect(screen.queryByRole('listitem', { name: 'long.mp4' })).toBeNull();
  enqueueImports([{ token: 'video:1', name: 'phone.mov', size: 10, mtimeMs: 0 }]);

  fireEvent.click(
    within(screen.getByRole('listitem', { name: 'clip.mp4' })).getByRole('button', { name: 'Edit' }),
  );
  const back = await screen.findByRole('button', { name: 'editing clip.mp4' });
  expect(screen.getByRole('region', { name: 'Imports' })).toBeVisible();
  fireEvent.keyDown(document.body, { key: 'Escape', bubbles: true });
  expect(screen.getByRole('dialog', { name: 'Clip library' })).toBeInTheDocument();

  fireEvent.click(back);
  await waitFor(() =>
    expect(shell.bus.calls.filter((call) => call.command === 'clips_open')).toHaveLength(2),
  );
  expect(screen.getByRole('tab', { name: /Clips/ })).toHaveAttribute('aria-selected', 'true');
  expect(screen.getByRole('listitem', { name: 'clip.mp4' })).toBeVisible();
  expect(screen.queryByRole('listitem', { name: 'long.mp4' })).toBeNull();
  clearFinishedImports();
});
