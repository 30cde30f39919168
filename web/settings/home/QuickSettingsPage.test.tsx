// The home page over fake voice, keybind, role and audio-device stores and the real preference store: device
// names, the tile's own microphone test, the overlay chips by rights and place, and the tiles a browser shows.
import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { SettingsPageProps } from '../settingsPageProps';
import { QuickSettingsPage } from './QuickSettingsPage';
import { deviceName } from './quickValues';

const fake = vi.hoisted(() => ({ desktop: false, rights: new Set<string>() }));
vi.mock('../../platform/desktopHost', () => ({
  isDesktopShell: () => fake.desktop,
  isDesktopHost: () => fake.desktop,
}));
vi.mock('../../voice/VoiceProvider', () => ({
  useVoice: () => ({ inputMode: () => 'vad', setInputMode: () => {} }),
}));
vi.mock('../../voice/keybinds', () => ({ useKeybinds: () => ({ binds: { pushToTalk: { code: 'KeyV' } } }) }));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ can: (flag: string) => fake.rights.has(flag) }),
}));

function fakeDevices(permission: boolean) {
  const [testing, setTesting] = createSignal(false);
  const devices = {
    inputDevices: () => [{ deviceId: 'mic-1', label: 'Desk mic', kind: 'audioinput' }],
    outputDevices: () => [],
    selectedInput: () => 'mic-1',
    selectedOutput: () => 'default',
    outputVolume: () => 80,
    micLevel: () => 0.6,
    isTesting: testing,
    isTestingOutput: () => false,
    permissionGranted: () => permission,
    startMicTest: vi.fn(async () => void setTesting(true)),
    stopMicTest: vi.fn(() => void setTesting(false)),
    startOutputTest: vi.fn(async () => {}),
  };
  return devices;
}

function mountPage(devices = fakeDevices(true)) {
  const shown: [string, string | undefined][] = [];
  const props = {
    devices: devices as unknown as SettingsPageProps['devices'],
    showSettingsPage: (page: string, setting?: string) => void shown.push([page, setting]),
    forceLinkRoblox: false,
    onClose: () => {},
  };
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <QuickSettingsPage {...props} />
      </ThemeProvider>
    </I18nProvider>
  ));
  return { devices, shown };
}

const meterLevel = (name: string) =>
  Number(screen.getByRole('meter', { name }).getAttribute('aria-valuenow'));

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  fake.desktop = true;
  fake.rights = new Set(['View Map', 'View BOLO']);
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('device names', () => {
  const mic = { deviceId: 'mic-1', label: 'Desk mic' };
  const other = { deviceId: 'mic-2', label: 'Headset' };
  it.each([
    [[other, mic], 'mic-1', 'Desk mic'],
    [[other], 'default', 'System default'],
    [[other, mic], 'gone', 'Headset'],
    [[], 'gone', '—'],
  ])('%j with %s selected reads %s', (devices, selected, name) => {
    expect(deviceName(devices, selected, 'System default')).toBe(name);
  });
});

describe('the microphone tile', () => {
  it('without permission reads "No microphone access" with its meter at 0', () => {
    mountPage(fakeDevices(false));
    expect(screen.getByText('No microphone access')).toBeTruthy();
    expect(meterLevel('Microphone level')).toBe(0);
  });

  it('tests without monitoring, ends by itself after 15 s, and at once when the page goes', () => {
    const { devices } = mountPage();
    const micTest = () => screen.getAllByRole('button', { name: 'Test' })[0];
    fireEvent.click(micTest());
    expect(devices.startMicTest).toHaveBeenCalledWith({ monitor: false });
    expect(meterLevel('Microphone level')).toBeGreaterThan(0);
    vi.advanceTimersByTime(14_999);
    expect(devices.stopMicTest).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(devices.stopMicTest).toHaveBeenCalledTimes(1);
    expect(screen.getAllByRole('button', { name: 'Test' })).toHaveLength(2);

    fireEvent.click(micTest());
    cleanup();
    expect(devices.stopMicTest).toHaveBeenCalledTimes(2);
  });

  it('leaving the page stops no test it did not start', () => {
    const { devices } = mountPage();
    cleanup();
    expect(devices.stopMicTest).not.toHaveBeenCalled();
  });
});

describe('the overlay chips', () => {
  const chipNames = () =>
    screen
      .getAllByRole('button')
      .filter((button) => button.hasAttribute('aria-pressed'))
      .map((button) => button.textContent);

  it('list the mini map only with "View Map", and count what is on', () => {
    localStorage.setItem('overlay-enabled', 'true');
    mountPage();
    expect(chipNames()).toEqual(['Voice', 'Mini map', 'Alerts', 'Street', 'Call', 'BOLO', 'GPS']);
    expect(screen.getByText('1 of 7 on')).toBeTruthy();
    cleanup();
    fake.rights = new Set(['Manage BOLO']);
    mountPage();
    expect(chipNames()).toEqual(['Voice', 'Alerts', 'Street', 'Call', 'BOLO', 'GPS']);
    fireEvent.click(screen.getByRole('button', { name: 'Street' }));
    expect(screen.getByText('2 of 6 on')).toBeTruthy();
    expect(localStorage.getItem('tolvo-street-overlay')).toBe('true');
  });

  it('give way to the sound tile in a browser', () => {
    fake.desktop = false;
    const { shown } = mountPage();
    expect(screen.queryByText('Overlays')).toBeNull();
    expect(screen.getByText('Events 50% · Cues 50%')).toBeTruthy();
    fireEvent.click(screen.getAllByRole('button', { name: 'Open these settings' })[4]);
    expect(shown).toEqual([['sound', 'sound.mixer']]);
  });
});

describe('the theme swatches', () => {
  it('list OLED only when unlocked or in use, and never count towards the unlock', () => {
    mountPage();
    const swatches = () => screen.getAllByRole('radio').map((radio) => radio.getAttribute('aria-label'));
    expect(swatches()).not.toContain('OLED');
    for (let click = 0; click < 7; click++)
      fireEvent.click(screen.getByRole('radio', { name: 'Dark Classic' }));
    expect(localStorage.getItem('tolvo-oled-unlocked')).toBeNull();
    cleanup();
    localStorage.setItem('theme', 'oled');
    mountPage();
    expect(swatches()).toContain('OLED');
  });
});
