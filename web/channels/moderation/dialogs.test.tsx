import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { NicknameDialog } from './NicknameDialog';
import {
  closeNicknameDialog,
  closeReportUser,
  openMessageReport,
  openNicknameDialog,
  openReportUser,
} from './openers';
import { MessageReportDialog, ReportUserDialog } from './ReportDialogs';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../foundation/api/apiClient', () => ({
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: () => {} }));

// A promise the test settles by hand.
function deferred() {
  let resolve!: () => void;
  const promise = new Promise<void>((done) => (resolve = done));
  return { promise, resolve };
}

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  vi.spyOn(console, 'error').mockImplementation(() => {});
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <NicknameDialog />
        <ReportUserDialog />
        <MessageReportDialog />
      </ThemeProvider>
    </I18nProvider>
  ));
});
afterEach(() => {
  closeNicknameDialog();
  closeReportUser();
  openMessageReport(null);
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

const nameField = () => screen.getByLabelText<HTMLInputElement>('Name');
const lock = () => document.querySelector('[data-nickname-lock]');

describe('the nickname dialog', () => {
  it("fills in the profile's name and lock, and saves the trimmed name with the lock", async () => {
    fake.api = {
      userInfo: vi.fn(async () => ({ profile: { name: 'John Doe', nameLocked: true } })),
      setNickname: vi.fn(async () => ({ name: 'Jane', locked: true })),
    };
    openNicknameDialog({ userId: 'u2', name: 'Shown' });
    await waitFor(() => expect(nameField().value).toBe('John Doe'));
    expect(screen.getByRole('switch').getAttribute('aria-checked')).toBe('true');
    fireEvent.input(nameField(), { target: { value: '  Jane  ' } });
    fireEvent.keyDown(nameField(), { key: 'Enter' });
    await waitFor(() => expect(document.querySelector('[data-dialog="nickname"]')).toBeNull());
    expect(fake.api.setNickname).toHaveBeenCalledWith('u2', 'Jane', true);
  });

  it.each([
    ['has no profile', async () => ({ profile: null, nickname: 'Nick' }), 'Nick'],
    ['cannot be looked up', async () => Promise.reject(new Error('offline')), 'Shown'],
  ])('hides the lock for a member who %s', async (_, userInfo, shown) => {
    fake.api = { userInfo: vi.fn(userInfo) };
    openNicknameDialog({ userId: 'u2', name: 'Shown' });
    await waitFor(() => expect(nameField().value).toBe(shown));
    await Promise.resolve();
    expect(lock()).toBeNull();
    expect(screen.getByText(/has no character profile/)).toBeInTheDocument();
  });

  it('cuts a name past 32 characters and keeps save off for a blank one', async () => {
    fake.api = { userInfo: vi.fn(async () => ({ profile: null })) };
    openNicknameDialog({ userId: 'u2', name: 'x'.repeat(40) });
    expect(nameField().value).toHaveLength(32);
    fireEvent.input(nameField(), { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
  });

  it('ignores the answer for a member no longer shown', async () => {
    const late = deferred();
    fake.api = { userInfo: vi.fn(() => late.promise.then(() => ({ profile: { name: 'Old one' } }))) };
    openNicknameDialog({ userId: 'u2', name: 'First' });
    fake.api.userInfo = vi.fn(async () => ({ profile: null }));
    openNicknameDialog({ userId: 'u3', name: 'Second' });
    late.resolve();
    await late.promise;
    await Promise.resolve();
    expect(nameField().value).toBe('Second');
  });
});

const message = (id: string): ChatMessage => ({
  id,
  room: 'global',
  userId: 'u2',
  name: 'Bea',
  avatar: '',
  content: 'spam spam',
  ts: 1,
});
const reasonCards = () => screen.getAllByRole('radio').map((card) => card.getAttribute('aria-label'));
const chosen = () =>
  screen.getAllByRole('radio').find((card) => card.getAttribute('aria-checked') === 'true');
const note = () => screen.getByLabelText<HTMLTextAreaElement>('Note (optional)');

describe('the report dialogs', () => {
  it('offer the reasons in order and start again for each new message', () => {
    openMessageReport(message('m1'));
    expect(reasonCards()).toEqual(['Spam', 'Harassment', 'Inappropriate', 'Other']);
    fireEvent.click(screen.getByRole('radio', { name: 'Other' }));
    fireEvent.input(note(), { target: { value: 'why' } });
    openMessageReport(message('m2'));
    expect(chosen()?.getAttribute('aria-label')).toBe('Spam');
    expect(note().value).toBe('');
  });

  it('send a member report once while it is sent, with the note cut to 500, and close on success', async () => {
    const sending = deferred();
    fake.api = { reportUser: vi.fn(() => sending.promise) };
    openReportUser({ userId: 'u2', name: 'Bea', avatar: '' });
    expect(screen.getByText('u2')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('radio', { name: 'Harassment' }));
    fireEvent.input(note(), { target: { value: 'y'.repeat(600) } });
    fireEvent.click(screen.getByRole('button', { name: 'Send report' }));
    fireEvent.click(screen.getByRole('button', { name: 'Sending…' }));
    sending.resolve();
    await waitFor(() => expect(document.querySelector('[data-dialog="report"]')).toBeNull());
    expect(fake.api.reportUser).toHaveBeenCalledTimes(1);
    expect(fake.api.reportUser).toHaveBeenCalledWith('u2', 'harassment', 'y'.repeat(500));
  });

  it('stay open when the report fails', async () => {
    fake.api = { reportMessage: vi.fn(async () => Promise.reject(new Error('down'))) };
    openMessageReport(message('m1'));
    fireEvent.click(screen.getByRole('button', { name: 'Send report' }));
    await waitFor(() => expect(fake.api.reportMessage).toHaveBeenCalledWith('m1', 'spam', undefined));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Send report' })).not.toBeDisabled());
    expect(document.querySelector('[data-dialog="report"]')).not.toBeNull();
  });
});
