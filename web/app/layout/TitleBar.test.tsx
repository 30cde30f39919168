import { cleanup, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { I18nProvider, textTables } from '../../i18n/I18nProvider';
import { initPlatform } from '../../platform/platform';
import { createFakeShell, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { pollForUpdate, resetUpdateStateForTests } from '../../foundation/update/updateState';
import { TitleBar } from './TitleBar';

const texts = textTables.es;
const labels = [texts['titlebar.close'], texts['titlebar.minimize'], texts['titlebar.maximize']];
let shell: FakeShell;

// The desktop host on `platform`: the page carries the shell's internals, and the host names its platform.
async function inHostOn(platform: string) {
  window.__NIMBRA_INTERNALS__ = {} as never;
  shell = createFakeShell('main');
  for (const command of ['minimize', 'toggle_maximize', 'close'])
    shell.bus.handle(`plugin:window|${command}`, () => null);
  shell.bus.handle('host_platform', () => platform);
  setShellForTests(shell);
  await initPlatform();
}

const show = () =>
  render(() => (
    <I18nProvider>
      <TitleBar />
    </I18nProvider>
  ));

const buttonLabels = () => screen.getAllByRole('button').map((button) => button.getAttribute('aria-label'));
const windowCalls = () => shell.bus.calls.filter((call) => call.command.startsWith('plugin:window|'));

afterEach(() => {
  cleanup();
  delete window.__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  localStorage.clear();
});

describe('the title bar', () => {
  it.each([
    ['Windows', 'windows', [labels[1], labels[2], labels[0]]],
    ['macOS', 'macos', labels],
  ])(
    'on %s has the three window buttons in their order, each calling its window command',
    async (_, platform, order) => {
      await inHostOn(platform);
      show();
      expect(buttonLabels()).toEqual(order);
      const commands = { [labels[0]]: 'close', [labels[1]]: 'minimize', [labels[2]]: 'toggle_maximize' };
      for (const label of labels) {
        shell.bus.calls.length = 0;
        screen.getByRole('button', { name: label }).click();
        await Promise.resolve();
        // No label: the window the page runs in.
        expect(windowCalls()).toEqual([
          { command: `plugin:window|${commands[label]}`, args: {}, window: 'main' },
        ]);
      }
    },
  );

  it('marks the bar and its title as the drag region, and no button', async () => {
    await inHostOn('linux');
    show();
    const regions = [...document.querySelectorAll('[data-nimbra-drag-region]')];
    expect(regions.map((region) => region.tagName)).toEqual(['HEADER', 'DIV']);
    expect(regions[1].textContent).toBe('Corvane');
    for (const button of screen.getAllByRole('button'))
      expect(button.hasAttribute('data-nimbra-drag-region')).toBe(false);
  });

  it('turns its status dot orange while an update is pending', async () => {
    await inHostOn('windows');
    shell.bus.handle('plugin:updater|check', () => ({ rid: 1, currentVersion: '0.57.0', version: '0.58.0' }));
    shell.bus.handle('plugin:resources|close', () => null);
    const { container } = show();
    const dot = () => container.querySelector('[data-update-pending]');
    expect(dot()?.getAttribute('data-update-pending')).toBe('false');
    await pollForUpdate();
    expect(dot()?.getAttribute('data-update-pending')).toBe('true');
    expect(dot()?.className).toContain('bg-orange-500');
    resetUpdateStateForTests();
  });

  it('is not there outside the desktop host', () => {
    setShellForTests(null);
    const { container } = show();
    expect(container.innerHTML).toBe('');
  });
});
