import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider, useI18n, type I18n } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { createFakeShell, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { closeBehaviorStore } from './closeBehaviorStore';
import { CloseDialog } from './CloseDialog';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
let shell: FakeShell;
let i18n: I18n;

function Probe() {
  i18n = useI18n();
  return null;
}

const mount = () =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <Probe />
        <CloseDialog />
      </ThemeProvider>
    </I18nProvider>
  ));

const sent = () => shell.bus.calls.map((call) => call.command);
const lastLabels = () => shell.bus.calls.filter((c) => c.command === 'set_close_behavior').at(-1)?.args;

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  window.__NIMBRA_INTERNALS__ = {} as never;
  shell = createFakeShell();
  for (const command of ['set_close_behavior', 'hide_to_tray', 'quit_app'])
    shell.bus.handle(command, () => null);
  setShellForTests(shell);
  closeBehaviorStore.set('ask');
});

afterEach(() => {
  cleanup();
  delete window.__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('CloseDialog', () => {
  it('sends the choice and the tray texts at mount, and again when the language changes', async () => {
    mount();
    await flush();
    expect(lastLabels()).toEqual({
      behavior: 'ask',
      labels: { open: 'Open Corvane', quit: 'Quit', tooltip: 'Corvane' },
    });
    i18n.setLocale('es');
    await flush();
    expect(lastLabels()).toEqual({
      behavior: 'ask',
      labels: { open: 'Abrir Corvane', quit: 'Salir', tooltip: 'Corvane' },
    });
    expect(sent()).toEqual(['set_close_behavior', 'set_close_behavior']);
  });

  it('opens on the host event; dismissing sends the labels again', async () => {
    mount();
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    shell.bus.hostEmit('app:close-requested', null);
    shell.bus.hostEmit('app:close-requested', null);
    const dialog = await screen.findByRole('dialog', { name: 'Close Corvane?' });
    expect(dialog.closest('.z-\\[160\\]')).not.toBeNull();
    fireEvent.keyDown(document, { key: 'Escape' });
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(sent()).toEqual(['set_close_behavior', 'set_close_behavior']);
    // A closed dialog's Escape sends nothing.
    fireEvent.keyDown(document, { key: 'Escape' });
    await flush();
    expect(sent()).toHaveLength(2);
  });

  it.each([
    ['Send to tray', 'tray', 'hide_to_tray'],
    ['Close the app', 'quit', 'quit_app'],
  ])('"%s" stores %j, sends it and then calls %s', async (button, behavior, action) => {
    let releaseSend!: () => void;
    mount();
    await flush();
    shell.bus.handle(
      'set_close_behavior',
      () => new Promise<null>((resolve) => (releaseSend = () => resolve(null))),
    );
    shell.bus.hostEmit('app:close-requested', null);
    fireEvent.click(await screen.findByRole('button', { name: new RegExp(button) }));
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(localStorage.getItem('tolvo-close-behavior')).toBe(behavior);
    // The action waits for the choice to reach the host.
    expect(sent()).not.toContain(action);
    releaseSend();
    await flush();
    // The new choice is sent by the dialog and by the change itself, both before the action.
    expect(sent().slice(1)).toEqual(['set_close_behavior', 'set_close_behavior', action]);
    expect(lastLabels()?.behavior).toBe(behavior);
  });

  it('logs a failed action and a failed send without rejecting', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    shell.bus.handle('set_close_behavior', () => {
      throw new Error('tray: no status area');
    });
    shell.bus.handle('quit_app', () => {
      throw new Error('gone');
    });
    mount();
    await flush();
    shell.bus.hostEmit('app:close-requested', null);
    fireEvent.click(await screen.findByRole('button', { name: /Close the app/ }));
    await flush();
    expect(errors.mock.calls).toEqual([
      ['[close] set_close_behavior failed:', 'tray: no status area'],
      ['[close] set_close_behavior failed:', 'tray: no status area'],
      ['[close] set_close_behavior failed:', 'tray: no status area'],
      ['[close] action failed:', 'gone'],
    ]);
  });

  it('stops listening when it unmounts, also before the listener is registered', async () => {
    const { unmount } = mount();
    unmount();
    await flush();
    shell.bus.hostEmit('app:close-requested', null);
    mount();
    await flush();
    cleanup();
    shell.bus.hostEmit('app:close-requested', null);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('does nothing outside the desktop shell', async () => {
    delete window.__NIMBRA_INTERNALS__;
    mount();
    await flush();
    shell.bus.hostEmit('app:close-requested', null);
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(sent()).toEqual([]);
  });
});
