// The header button: shown only where the member can record; it opens the library, loaded on demand, and the
// library's close hides it again.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { setRecordingFolder } from '../bodycam/recordingSettingsStore';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { ClipLibraryButton } from './ClipLibraryButton';

const [canRecord, setCanRecord] = createSignal(false);
vi.mock('../bodycam/BodycamProvider', () => ({ useBodycam: () => ({ canRecord }) }));

let shell: FakeShell;
beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('clips_open', () => []);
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
