// The global-keys notice over a fake host bridge, in the browser and in the desktop host.
import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GlobalKeysStatus } from '../../globalKeys/globalKeysBridge';
import { I18nProvider } from '../../i18n/I18nProvider';
import { GlobalKeysNotice } from './GlobalKeysNotice';

const fake = vi.hoisted(() => ({ desktop: true }));
const bridge = vi.hoisted(() => ({
  setState: (_status: GlobalKeysStatus) => {},
  globalKeysState: (() => ({ state: 'starting' })) as () => GlobalKeysStatus,
  watchGlobalKeysStatus: vi.fn(async () => {}),
  openInputMonitoringSettings: vi.fn(async () => {}),
}));
vi.mock('../../platform/desktopHost', () => ({ isDesktopShell: () => fake.desktop }));
vi.mock('../../globalKeys/globalKeysBridge', () => ({ globalKeysBridge: bridge }));

const mount = () =>
  render(() => (
    <I18nProvider>
      <GlobalKeysNotice />
    </I18nProvider>
  ));

const noteText = () => screen.queryByRole('note')?.textContent ?? null;

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  fake.desktop = true;
  const [state, setState] = createSignal<GlobalKeysStatus>({ state: 'starting' });
  bridge.globalKeysState = state;
  bridge.setState = setState;
  bridge.watchGlobalKeysStatus.mockClear();
  bridge.openInputMonitoringSettings.mockClear();
});

afterEach(cleanup);

describe('the global-keys notice', () => {
  it('in a browser says keys only work while the window has the focus', () => {
    fake.desktop = false;
    mount();
    expect(noteText()).toContain('keybinds only work while this window is focused');
  });

  it('in the host starts watching the status and follows it', () => {
    mount();
    expect(bridge.watchGlobalKeysStatus).toHaveBeenCalledTimes(1);
    const seen: (string | null)[] = [];
    for (const status of [
      { state: 'starting' },
      { state: 'ok' },
      { state: 'error', detail: 'no XInput2' },
      { state: 'error' },
      { state: 'error', detail: '' },
      { state: 'unsupported' },
    ]) {
      bridge.setState(status);
      seen.push(noteText());
    }
    const errorText = (detail: string) =>
      `Global key listening couldn't start (${detail}). Keybinds will only work while the radio window is in front. Restart the app, and tell us if it keeps happening.`;
    expect(seen).toEqual([null, null, errorText('no XInput2'), errorText('?'), errorText('?'), null]);
  });

  it('on a missing permission offers a button that asks the host', () => {
    mount();
    bridge.setState({ state: 'permission' });
    expect(noteText()).toContain("Keys don't work while the game is in front");
    fireEvent.click(screen.getByRole('button', { name: 'Open Input Monitoring' }));
    expect(bridge.openInputMonitoringSettings).toHaveBeenCalledTimes(1);
  });
});
