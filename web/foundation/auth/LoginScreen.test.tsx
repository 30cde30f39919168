import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { createFakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { serviceOrigin } from '../serviceOrigin';
import { LoginScreen } from './LoginScreen';
import { PENDING_SIGN_IN_KEY, addPendingSignIn } from './pendingSignIns';
import { startDesktopSignIn, startWebSignIn } from './signInFlows';

vi.mock('./signInFlows', () => ({ startDesktopSignIn: vi.fn(), startWebSignIn: vi.fn() }));

const ADDRESS = 'http://localhost:4000/fake-provider/discord/authorize?state=abc';

// A sign-in start that settles when the test says, with the address the browser was given.
function pending() {
  let resolve!: (address: string) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<string>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const showLogin = (notice: string | null = null) =>
  render(() => (
    <I18nProvider>
      <LoginScreen notice={notice} />
    </I18nProvider>
  ));

const send = (name: string, detail?: unknown) => window.dispatchEvent(new CustomEvent(name, { detail }));
const discordButton = () => screen.getByRole('button', { name: 'Continue with Discord' });

// The screen tells the desktop app by the shell's mark on the window; the
// shell itself is a fake one.
function inDesktopApp() {
  window.__NIMBRA_INTERNALS__ = {} as never;
  const shell = createFakeShell('main', { serviceOrigin: 'https://service.test' });
  setShellForTests(shell);
  return shell;
}

function inBrowser() {
  delete window.__NIMBRA_INTERNALS__;
  setShellForTests(null);
}

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  inDesktopApp();
});

afterEach(() => {
  cleanup();
  delete window.__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  localStorage.clear();
  vi.restoreAllMocks();
  vi.mocked(startDesktopSignIn).mockReset();
  vi.mocked(startWebSignIn).mockReset();
});

describe('the login screen', () => {
  it('opens with the notice it was given as an alert, under the product name', () => {
    showLogin('login.sessionRevoked');
    expect(screen.getByRole('heading', { name: 'Corvane' })).toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent(
      'This session was closed from another device. Sign in again to continue.',
    );
    expect(discordButton()).toBeInTheDocument();
  });

  it('in the desktop app starts in the browser, waits, and offers to reopen or cancel', async () => {
    const start = pending();
    vi.mocked(startDesktopSignIn).mockReturnValue(start.promise);
    localStorage.setItem(PENDING_SIGN_IN_KEY, '[]');
    showLogin('login.sessionRevoked');
    fireEvent.click(discordButton());
    expect(screen.getByRole('status')).toHaveTextContent('Loading Session...');
    expect(screen.queryByRole('alert')).toBeNull();
    start.resolve(ADDRESS);
    expect(
      await screen.findByText('Finish signing in in the browser window that opened…'),
    ).toBeInTheDocument();
    expect(startDesktopSignIn).toHaveBeenCalledWith('discord');

    fireEvent.click(screen.getByRole('button', { name: 'Open the browser again' }));
    expect(startDesktopSignIn).toHaveBeenCalledTimes(2);
    await screen.findByRole('button', { name: 'Cancel' });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(discordButton()).toBeInTheDocument();
    expect(localStorage.getItem(PENDING_SIGN_IN_KEY)).toBeNull();
  });

  it('while waiting shows the address the browser was given, which its button copies', async () => {
    const address = ADDRESS;
    vi.mocked(startDesktopSignIn).mockResolvedValue(address);
    const writeText = vi.fn().mockResolvedValue(undefined);
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
    showLogin();
    fireEvent.click(discordButton());
    expect(
      await screen.findByText('If no browser window opened, open this address in your web browser:'),
    ).toBeInTheDocument();
    expect(screen.getByText(address)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Copy address' }));
    expect(await screen.findByRole('button', { name: 'Copied' })).toBeInTheDocument();
    expect(writeText).toHaveBeenCalledWith(address);
    vi.unstubAllGlobals();
  });

  it.each(['https://service.test/native/handoff?nonce=n', 'tolvo://link-done', 'auth?token=t'])(
    'while waiting refuses pasted text that is no sign-in link (%s) and keeps waiting',
    async (text) => {
      vi.mocked(startDesktopSignIn).mockResolvedValue(ADDRESS);
      showLogin();
      fireEvent.click(discordButton());
      fireEvent.input(await screen.findByLabelText(/paste here the "tolvo:\/\/" link/), {
        target: { value: text },
      });
      fireEvent.click(screen.getByRole('button', { name: 'Use link' }));
      expect(screen.getByRole('alert')).toHaveTextContent('That is not a Corvane sign-in link');
      expect(screen.getByRole('button', { name: 'Cancel' })).toBeInTheDocument();
    },
  );

  it('takes a sign-in link pasted by hand as one the system handed over, a slash after its name too', async () => {
    vi.mocked(startDesktopSignIn).mockResolvedValue(ADDRESS);
    addPendingSignIn('the-nonce-of-this-attempt');
    showLogin();
    fireEvent.click(discordButton());
    fireEvent.input(await screen.findByLabelText(/paste here the "tolvo:\/\/" link/), {
      target: { value: '  tolvo://auth/?nonce=another-attempt&token=one-time \n' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Use link' }));
    // The link handling answers it: its nonce is of no attempt of this window.
    expect(await screen.findByRole('alert')).toHaveTextContent('That sign-in link expired');
    expect(localStorage.getItem(PENDING_SIGN_IN_KEY)).toBeNull();
    expect(discordButton()).toBeInTheDocument();
  });

  it('in a browser follows the redirect flow', async () => {
    inBrowser();
    vi.mocked(startWebSignIn).mockResolvedValue();
    showLogin();
    fireEvent.click(discordButton());
    await screen.findByText('Finish signing in in the browser window that opened…');
    expect(startWebSignIn).toHaveBeenCalledWith('discord');
    expect(startDesktopSignIn).not.toHaveBeenCalled();
  });

  it('shows a start failure and logs it', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('Failed to start sign-in');
    vi.mocked(startDesktopSignIn).mockRejectedValue(failure);
    showLogin();
    fireEvent.click(discordButton());
    expect(await screen.findByRole('alert')).toHaveTextContent(
      "Couldn't start signing in. Please try again.",
    );
    expect(discordButton()).toBeInTheDocument();
    expect(error).toHaveBeenCalledWith('Login failed', failure);
  });

  it.each([
    ['stale_link', 'That sign-in link expired or was from an earlier attempt. Please try again.'],
    [
      'no_session',
      "You signed in in the browser, but the app couldn't pick up the session. Please try again.",
    ],
    ['login_failed', "Signing in didn't complete. Please try again."],
    ['missing_token', "Signing in didn't complete. Please try again."],
    ['access_denied', "Signing in didn't complete. Please try again."],
    ['constructor', "Signing in didn't complete. Please try again."],
    [null, "Signing in didn't complete. Please try again."],
  ])('a failed sign-in (%s) returns to the start with its message', async (reason, text) => {
    vi.mocked(startDesktopSignIn).mockResolvedValue(ADDRESS);
    showLogin();
    fireEvent.click(discordButton());
    await screen.findByRole('button', { name: 'Cancel' });
    send('tolvo:login-error', reason);
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(discordButton()).toBeInTheDocument();
  });

  it('shows that it is finishing once the sign-in is back, even before the start has settled', async () => {
    const start = pending();
    vi.mocked(startDesktopSignIn).mockReturnValue(start.promise);
    showLogin();
    fireEvent.click(discordButton());
    send('tolvo:login');
    start.resolve(ADDRESS);
    await start.promise;
    expect(screen.getByRole('status')).toHaveTextContent('Signing in…');
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('the legal line', () => {
  it('opens the terms in a separate tab in a browser', () => {
    inBrowser();
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    showLogin();
    fireEvent.click(screen.getByRole('link', { name: 'Terms of Use' }));
    expect(open).toHaveBeenCalledWith(serviceOrigin() + '/terms', '_blank', 'noopener,noreferrer');
  });

  it('opens the privacy policy in the system browser in the desktop app', async () => {
    const shell = inDesktopApp();
    shell.bus.handle('plugin:opener|open_url', () => null);
    showLogin();
    fireEvent.click(screen.getByRole('link', { name: 'Privacy Policy' }));
    expect(shell.bus.calls).toEqual([
      expect.objectContaining({ args: { url: 'https://service.test/privacy' } }),
    ]);
  });
});
