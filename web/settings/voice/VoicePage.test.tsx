// The voice page over the real keybind and preference stores, with fake voice-engine and audio-device stores,
// in a browser: the input mode with its key row and notice, the release delay, the device rows and tests, the
// radio effect with the noise row, and the microphone access box.
import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { AudioDevice } from '../../voice/audio/audioDevices';
import { KeybindsProvider, useKeybinds, type KeybindsStore } from '../../voice/keybinds';
import type { SettingsPageProps } from '../settingsPageProps';
import { VoicePage } from './VoicePage';

const fake = vi.hoisted(() => ({ krisp: false }));
vi.mock('../../platform/desktopHost', () => ({ isDesktopShell: () => false, isDesktopHost: () => false }));
vi.mock('../../voice/audio/noiseFilterGate', () => ({ krispAllowed: () => fake.krisp }));
const [inputMode, setInputMode] = createSignal<'vad' | 'ptt'>('vad');
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => ({ inputMode, setInputMode }) }));

const device = (deviceId: string, label: string, kind: AudioDevice['kind']): AudioDevice => ({
  deviceId,
  label,
  kind,
});

function fakeDevices({
  permission = true,
  inputs = [] as AudioDevice[],
  outputs = [] as AudioDevice[],
} = {}) {
  const [testing, setTesting] = createSignal(false);
  const [testingOutput, setTestingOutput] = createSignal(false);
  return {
    inputDevices: () => inputs,
    outputDevices: () => outputs,
    selectedInput: () => inputs[1]?.deviceId ?? 'default',
    selectedOutput: () => 'default',
    inputVolume: () => 70,
    outputVolume: () => 100,
    micLevel: () => 0.5,
    isTesting: testing,
    isTestingOutput: testingOutput,
    permissionGranted: () => permission,
    selectInput: vi.fn(),
    selectOutput: vi.fn(),
    changeInputVolume: vi.fn(),
    changeOutputVolume: vi.fn(),
    startMicTest: vi.fn(async () => void setTesting(true)),
    stopMicTest: vi.fn(() => void setTesting(false)),
    startOutputTest: vi.fn(async () => void setTestingOutput(true)),
  };
}

function mountPage(devices = fakeDevices()) {
  let keybinds!: KeybindsStore;
  function Probe() {
    keybinds = useKeybinds();
    return null;
  }
  const props = {
    devices: devices as unknown as SettingsPageProps['devices'],
    showSettingsPage: () => {},
    forceLinkRoblox: false,
    onClose: () => {},
  };
  const view = render(() => (
    <I18nProvider>
      <ThemeProvider>
        <KeybindsProvider>
          <Probe />
          <VoicePage {...props} />
        </KeybindsProvider>
      </ThemeProvider>
    </I18nProvider>
  ));
  return { ...view, devices, keybinds };
}

const row = (id: string) => document.querySelector<HTMLElement>(`[data-setting-id="${id}"]`);
const inRow = (id: string) => within(row(id)!);
const stored = (key: string) => localStorage.getItem(key);

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  setInputMode('vad');
  fake.krisp = false;
});

afterEach(cleanup);

describe('the input mode card', () => {
  it('shows the key row and the notice in push-to-talk only; the delay group stays in both modes', () => {
    mountPage();
    const card = inRow('voice.inputMode');
    const seen = () => ({
      desc: card.queryByText(/Transmit only while a key is held|Mic is always live/)?.textContent,
      keyRow: row('voice.pttKey') !== null,
      notice: screen.queryByRole('note')?.textContent?.includes('keybinds only work while') ?? false,
      delayGroup: card.queryByRole('button', { name: 'Advanced (1)' }) !== null,
    });
    const vad = { desc: 'Mic is always live when unmuted.', keyRow: false, notice: false, delayGroup: true };
    expect(seen()).toEqual(vad);
    fireEvent.click(card.getByRole('radio', { name: 'Push to Talk' }));
    expect(inputMode()).toBe('ptt');
    expect(seen()).toEqual({
      desc: 'Transmit only while a key is held.',
      keyRow: true,
      notice: true,
      delayGroup: true,
    });
    fireEvent.click(card.getByRole('radio', { name: 'Voice Activity' }));
    expect(seen()).toEqual(vad);
  });

  it('stores a captured key as the push-to-talk bind and offers no clear button', () => {
    setInputMode('ptt');
    const { keybinds } = mountPage();
    const field = inRow('voice.pttKey').getByRole('button', { pressed: false });
    expect(field.textContent).toBe('V');
    expect(inRow('voice.pttKey').queryByRole('button', { name: 'Clear shortcut' })).toBeNull();
    fireEvent.click(field);
    for (const type of ['keydown', 'keyup'])
      document.body.dispatchEvent(new KeyboardEvent(type, { code: 'KeyB', bubbles: true, cancelable: true }));
    expect(keybinds.binds.pushToTalk).toEqual({ code: 'KeyB', ctrl: false, shift: false, alt: false });
    expect(JSON.parse(stored('tolvo-keybinds')!).pushToTalk.code).toBe('KeyB');
  });

  it('offers the release delay presets, 250 ms by default', () => {
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Advanced (1)' }));
    const chips = inRow('voice.pttRelease').getAllByRole('button');
    expect(chips.map((chip) => [chip.textContent, chip.getAttribute('aria-pressed')])).toEqual([
      ['0 ms', 'false'],
      ['150 ms', 'false'],
      ['250 ms', 'true'],
      ['500 ms', 'false'],
      ['Custom', 'false'],
    ]);
    fireEvent.click(chips[3]);
    expect(stored('tolvo-ptt-release-ms')).toBe('500');
  });

  it.each([
    [130, '150'],
    [120, '100'],
    [1234, '1000'],
    [-20, '0'],
  ])('a custom delay of %d ms is kept as %s ms', (typed, kept) => {
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Advanced (1)' }));
    fireEvent.click(inRow('voice.pttRelease').getByRole('button', { name: 'Custom' }));
    const slider = inRow('voice.pttRelease').getByRole('slider');
    // The value as an input event could carry it, past the range's own limits.
    Object.defineProperty(slider, 'value', { value: String(typed), writable: true, configurable: true });
    fireEvent.input(slider);
    expect(stored('tolvo-ptt-release-ms')).toBe(kept);
  });
});

describe('the devices', () => {
  const inputs = [device('default', 'Default', 'audioinput'), device('mic-2', 'Desk mic', 'audioinput')];
  const outputs = [device('default', 'Default', 'audiooutput'), device('out-2', 'Speakers', 'audiooutput')];
  const select = (name: string) => screen.getByRole('combobox', { name }) as HTMLSelectElement;
  const optionTexts = (name: string) =>
    [...select(name).options].map((option) => [option.textContent, option.disabled]);

  it('lists the devices by label and passes a choice on', () => {
    const { devices } = mountPage(fakeDevices({ inputs, outputs }));
    expect(optionTexts('Input device')).toEqual([
      ['Default', false],
      ['Desk mic', false],
    ]);
    expect(select('Input device').value).toBe('mic-2');
    expect(optionTexts('Output device')).toEqual([
      ['Default', false],
      ['Speakers', false],
    ]);
    fireEvent.change(select('Input device'), { target: { value: 'default' } });
    fireEvent.change(select('Output device'), { target: { value: 'out-2' } });
    expect(devices.selectInput).toHaveBeenCalledWith('default');
    expect(devices.selectOutput).toHaveBeenCalledWith('out-2');
  });

  it('shows one disabled option when a kind has no devices', () => {
    mountPage();
    expect(optionTexts('Input device')).toEqual([['No microphones found', true]]);
    expect(optionTexts('Output device')).toEqual([['No speakers found', true]]);
  });

  it('moves the volumes while dragging', () => {
    const { devices } = mountPage();
    fireEvent.input(screen.getByRole('slider', { name: 'Input volume' }), { target: { value: '40' } });
    fireEvent.input(screen.getByRole('slider', { name: 'Output volume' }), { target: { value: '65' } });
    expect(devices.changeInputVolume).toHaveBeenCalledWith(40);
    expect(devices.changeOutputVolume).toHaveBeenCalledWith(65);
    expect(inRow('voice.inputVolume').getByRole('button').textContent).toBe('70%');
  });

  it('runs the microphone test with monitoring on a 24-segment meter, and Stop ends it', () => {
    const { devices } = mountPage();
    const meter = () => inRow('voice.micTest').getByRole('meter', { name: 'Microphone level' });
    expect(meter().children).toHaveLength(24);
    expect(meter().getAttribute('aria-valuenow')).toBe('0');
    fireEvent.click(inRow('voice.micTest').getByRole('button', { name: 'Test Mic' }));
    expect(devices.startMicTest).toHaveBeenCalledWith({ monitor: true });
    expect(meter().getAttribute('aria-valuenow')).toBe('50');
    expect(inRow('voice.micTest').getByText(/you should hear yourself/)).toBeTruthy();
    fireEvent.click(inRow('voice.micTest').getByRole('button', { name: 'Stop' }));
    expect(devices.stopMicTest).toHaveBeenCalledTimes(1);
    expect(meter().getAttribute('aria-valuenow')).toBe('0');
    expect(inRow('voice.micTest').getByRole('button', { name: 'Test Mic' })).toBeTruthy();
  });

  it('ends a microphone test it started when the page goes', () => {
    const { devices, unmount } = mountPage();
    fireEvent.click(screen.getByRole('button', { name: 'Test Mic' }));
    unmount();
    expect(devices.stopMicTest).toHaveBeenCalledTimes(1);
  });

  it('disables the speaker test while it plays', () => {
    const { devices } = mountPage();
    const button = () => inRow('voice.outputTest').getByRole('button', { name: 'Test Speaker' });
    fireEvent.click(button());
    expect(devices.startOutputTest).toHaveBeenCalledTimes(1);
    expect((button() as HTMLButtonElement).disabled).toBe(true);
  });

  it('asks for microphone access while there is no permission', () => {
    mountPage(fakeDevices({ permission: false }));
    expect(screen.getByRole('note').textContent).toContain('Microphone Access Required');
    cleanup();
    mountPage();
    expect(screen.queryByText('Microphone Access Required')).toBeNull();
  });
});

describe('the radio effect card', () => {
  it('has no noise row while the noise filter is not allowed', () => {
    mountPage();
    expect(row('voice.radioEq')).not.toBeNull();
    expect(row('voice.noise')).toBeNull();
  });

  it('dims the noise row while the effect is on, and its switch still keeps the choice', () => {
    fake.krisp = true;
    mountPage();
    const noise = () => row('voice.noise')!;
    expect(noise().className).not.toContain('opacity-50');
    fireEvent.click(inRow('voice.radioEq').getByRole('switch', { name: 'Radio effect' }));
    expect(stored('tolvo-radio-eq')).toBe('true');
    expect(row('voice.radioEq')!.className).toContain('border-sky-500');
    expect(noise().className).toContain('opacity-50');
    expect(noise().textContent).toContain('Off while the radio effect is on');
    fireEvent.click(within(noise()).getByRole('switch', { name: 'Noise suppression' }));
    expect(stored('tolvo-noise-suppression')).toBe('true');
  });

  it('keeps echo cancellation and automatic gain behind its advanced group', () => {
    mountPage();
    expect(row('voice.echoCancellation')).toBeNull();
    fireEvent.click(inRow('voice.radioEq').getByRole('button', { name: 'Advanced (2)' }));
    for (const [name, key] of [
      ['Echo cancellation', 'tolvo-audio-echo-cancellation'],
      ['Automatic gain', 'tolvo-audio-auto-gain'],
    ]) {
      const toggle = screen.getByRole('switch', { name });
      expect(toggle.getAttribute('aria-checked')).toBe('true');
      fireEvent.click(toggle);
      expect([stored(key), toggle.getAttribute('aria-checked')]).toEqual(['false', 'false']);
      fireEvent.click(toggle);
    }
  });
});

describe('the channel switches', () => {
  it.each([
    ['Double-click to join', 'tolvo-double-click-join', 'true'],
    ['Open the channel chat when you join', 'tolvo-auto-open-channel-chat', 'false'],
  ])('%s flips its preference', (name, key, after) => {
    mountPage();
    fireEvent.click(screen.getByRole('switch', { name }));
    expect(stored(key)).toBe(after);
  });
});
