import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { PanelUpdateButton } from './PanelUpdateButton';

const fake = vi.hoisted(() => ({ toasts: [] as unknown[] }) as Record<string, any>);
vi.mock('../../foundation/update/updateState', () => ({
  pendingUpdateVersion: () => fake.version(),
  updateInstalling: () => fake.installing(),
  updateProgress: () => fake.progress(),
  runUpdateOnce: () => fake.run(),
}));
vi.mock('../../foundation/feedback/toasts', () => ({
  pushToast: (toast: unknown) => fake.toasts.push(toast),
}));

function setUp(result: string) {
  localStorage.setItem('tolvo-locale', 'en');
  const [version, setVersion] = createSignal<string | null>(null);
  const [installing, setInstalling] = createSignal(false);
  const [progress, setProgress] = createSignal(0);
  Object.assign(fake, { version, installing, progress, toasts: [], run: vi.fn(async () => result) });
  render(() => (
    <I18nProvider>
      <PanelUpdateButton />
    </I18nProvider>
  ));
  return { setVersion, setInstalling, setProgress };
}

afterEach(cleanup);

describe('the user panel update button', () => {
  it('shows only while an update waits, and shows the progress while it installs', () => {
    const state = setUp('installing');
    expect(document.querySelector('[data-panel-update]')).toBeNull();
    state.setVersion('0.58.0');
    const button = screen.getByRole('button', { name: 'Update to v0.58.0' });
    expect(button.title).toBe("Install the update now. Corvane restarts when it's done.");
    state.setInstalling(true);
    state.setProgress(42);
    expect(button.textContent).toBe('Updating Corvane… 42%');
    expect((button as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ['failed', [{ kind: 'error', key: 'userpanel.updateFailed' }]],
    ['installing', []],
    ['up-to-date', []],
  ])('a run that answers %s toasts %j', async (result, toasts) => {
    const state = setUp(result);
    state.setVersion('0.58.0');
    fireEvent.click(screen.getByRole('button', { name: 'Update to v0.58.0' }));
    await waitFor(() => expect(fake.run).toHaveBeenCalledTimes(1));
    await Promise.resolve();
    expect(fake.toasts).toEqual(toasts);
  });
});
