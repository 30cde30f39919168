import { createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { createGlobalKeysBridge } from '../../globalKeys/globalKeysBridge';
import { createFakeBus, type FakeBus } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { onFocusChanged, windowOf } from '../../shell/window';
import { startHotKeys } from './hotKeyController';
import type { DutyPreset, HotKeyPorts } from './hotKeyPorts';
import type { Keybind } from './keybind';
import type { CustomShortcut, WhisperShortcut } from './shortcuts';
import { defaultBinds } from './storedKeybinds';

// What the hot keys did, in order, as short texts.
let done: string[];
let toasts: Toast[];
let stopToasts: () => void;
let documentFocused: boolean;
let bus: FakeBus;
let held: string[];
let unmounts: (() => void)[] = [];

beforeEach(() => {
  done = [];
  toasts = [];
  held = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  documentFocused = true;
  vi.spyOn(document, 'hasFocus').mockImplementation(() => documentFocused);
  bus = createFakeBus();
  bus.handle('global_keys_held', () => held);
  bus.handle('global_keys_status', () => ({ state: 'ok', detail: null }));
});

afterEach(() => {
  unmounts.splice(0).forEach((unmount) => unmount());
  stopToasts();
  vi.restoreAllMocks();
  setShellForTests(undefined);
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
  document.body.innerHTML = '';
});

interface Setup {
  desktop?: boolean;
  mode?: 'ptt' | 'vad';
  binds?: Record<string, Keybind>;
  whispers?: Partial<WhisperShortcut>[];
  shortcuts?: Partial<CustomShortcut>[];
  expandMode?: 'toggle' | 'hold';
  ports?: Partial<HotKeyPorts>;
}

function mount(setup: Setup = {}) {
  const desktop = setup.desktop ?? true;
  if (desktop) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  setShellForTests(desktop ? bus.window('main') : null);
  const [capturing, setCapturing] = createSignal(false);
  const [takenOverBy, setTakenOverBy] = createSignal<string | null>(null);
  const [presets, setPresets] = createSignal<DutyPreset[]>([]);
  const [qrrs, setQrrs] = createSignal<unknown[]>([]);
  const [overlayEnabled, setOverlayEnabled] = createSignal(false);
  const [inputMode, setInputMode] = createSignal(setup.mode ?? 'ptt');
  const note =
    (name: string) =>
    (...args: unknown[]) => {
      done.push([name, ...args.map((arg) => JSON.stringify(arg))].join(' '));
    };
  const ports: HotKeyPorts = {
    keybinds: {
      binds: { ...defaultBinds(), ...setup.binds },
      whispers: (setup.whispers ?? []).map((whisper, at) => ({
        id: 'w' + at,
        name: 'w' + at,
        bind: { code: '' },
        channelIds: ['c' + at],
        ...whisper,
      })),
      customShortcuts: (setup.shortcuts ?? []).map((shortcut, at) => ({
        id: 's' + at,
        action: 'leaveVoice',
        bind: { code: '' },
        ...shortcut,
      })) as CustomShortcut[],
      capturing,
      forgetChannels: note('forgetChannels'),
      pruneShortcutPresets: note('prune'),
    },
    voice: {
      inputMode,
      setInputMode: (mode) => {
        setInputMode(mode);
        note('inputMode')(mode);
      },
      setTransmitting: note('transmit'),
      toggleMute: note('mute'),
      toggleDeafen: note('deafen'),
      leaveChannel: async () => note('leave')(),
      joinChannel: async (id) => note('join')(id),
    },
    realtime: {
      takenOverBy,
      me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
      qrrs,
      mapAlarms: () => [{ CallNumber: 41 }],
      setQrr: note('qrr'),
      setDutyStatus: note('duty'),
    },
    preferences: {
      mapOverlayExpandMode: () => setup.expandMode ?? 'hold',
      overlayEnabled,
      setOverlayEnabled: (on) => {
        setOverlayEnabled(on);
        note('overlay')(on);
      },
      cueVolume: () => 50,
    },
    i18n: { t: (key) => 'text of ' + key, locale: () => 'en' },
    sounds: { speakOrCue: async (...args) => note('speak')(...args) },
    dutyPresets: presets,
    whispers: {
      startWhisper: note('whisper'),
      startWhisperReply: note('reply'),
      stopWhisper: note('stopWhisper'),
    },
    ...setup.ports,
  };
  const globalKeys = createGlobalKeysBridge();
  const unmount = createRoot((dispose) => {
    startHotKeys(ports, {
      desktop,
      globalKeys,
      windowFocus: { isFocused: () => windowOf().isFocused(), onFocusChanged },
    });
    return dispose;
  });
  unmounts.push(unmount);
  return { unmount, setCapturing, setTakenOverBy, setPresets, setQrrs, globalKeys };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

type Mods = { ctrl?: boolean; shift?: boolean; alt?: boolean };
const modifiers = ({ ctrl = false, shift = false, alt = false }: Mods = {}) => ({
  ctrlKey: ctrl,
  shiftKey: shift,
  altKey: alt,
});
const keyText = (code: string) => (code.startsWith('Key') ? code.slice(3).toLowerCase() : code);

/** A key pressed in the page; answers whether its default action was prevented. */
function pageDown(code: string, mods: Mods = {}, target: EventTarget = document.body, repeat = false) {
  const event = new KeyboardEvent('keydown', {
    code,
    key: keyText(code),
    repeat,
    bubbles: true,
    cancelable: true,
    ...modifiers(mods),
  });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}
const pageUp = (code: string) =>
  document.body.dispatchEvent(new KeyboardEvent('keyup', { code, key: keyText(code), bubbles: true }));
const globalKey = (code: string, down: boolean) => bus.hostEmit('global-key', { code, down }, 'main');
function mouse(type: string, button: number) {
  const event = new MouseEvent(type, { button, bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  return event.defaultPrevented;
}
async function focusGame() {
  documentFocused = false;
  window.dispatchEvent(new FocusEvent('blur'));
  bus.setFocused('main', false);
  await settle();
}

describe('a press', () => {
  it.each([
    {
      name: 'in "vad" the push-to-talk key is no candidate, a whisper on it still whispers',
      mode: 'vad' as const,
      whispers: [{ bind: { code: 'KeyV' } }],
      press: ['KeyV', {}] as const,
      expected: ['whisper ["c0"] [] {"private":false}'],
    },
    {
      name: 'an exact whisper on Ctrl+V wins over push-to-talk on V',
      whispers: [{ bind: { code: 'KeyV', ctrl: true } }],
      press: ['KeyV', { ctrl: true }] as const,
      expected: ['whisper ["c0"] [] {"private":false}'],
    },
    {
      name: 'V alone transmits although a whisper sits on Ctrl+V',
      whispers: [{ bind: { code: 'KeyV', ctrl: true } }],
      press: ['KeyV', {}] as const,
      expected: ['transmit true'],
    },
    {
      name: 'Ctrl+Alt+V matches nothing exactly: the higher loose score, the whisper, wins',
      whispers: [{ bind: { code: 'KeyV', ctrl: true } }],
      press: ['KeyV', { ctrl: true, alt: true }] as const,
      expected: ['whisper ["c0"] [] {"private":false}'],
    },
    {
      name: 'of two whispers on one key the earlier one starts; one without targets is skipped',
      binds: { pushToTalk: { code: '' } },
      whispers: [
        { bind: { code: 'KeyB' }, channelIds: [] },
        { bind: { code: 'KeyB' }, userId: 'u7', private: true, channelIds: [] },
        { bind: { code: 'KeyB' } },
      ],
      press: ['KeyB', {}] as const,
      expected: ['whisper [] ["u7"] {"private":true}'],
    },
    {
      name: 'the fixed actions come before the held ones',
      whispers: [{ bind: { code: 'KeyM', ctrl: true, shift: true } }],
      press: ['KeyM', { ctrl: true, shift: true }] as const,
      expected: ['mute'],
    },
    {
      name: 'an exact custom shortcut comes before a loose held candidate',
      shortcuts: [{ action: 'joinChannel' as const, channelId: 'c9', bind: { code: 'KeyV', alt: true } }],
      press: ['KeyV', { alt: true }] as const,
      expected: ['join "c9"'],
    },
    {
      name: 'a bind of unknown shape never matches',
      binds: { pushToTalk: { code: '' } },
      shortcuts: [
        { bind: { keys: ['KeyK'] } as unknown as Keybind },
        { bind: { code: 'KeyK', keys: [3] } as unknown as Keybind },
      ],
      press: ['KeyK', {}] as const,
      expected: [],
    },
  ])('$name', ({ press, expected, ...setup }) => {
    mount({ desktop: false, ...setup });
    pageDown(press[0], press[1]);
    expect(done).toEqual(expected);
  });

  it('starts a held action once per hold and ends it with its key; an auto-repeat is ignored', () => {
    mount({ desktop: false, whispers: [{ bind: { code: 'KeyB' } }] });
    expect(pageDown('KeyV')).toBe(true);
    pageDown('KeyV', {}, document.body, true);
    pageDown('KeyB');
    pageDown('KeyB');
    pageUp('KeyB');
    pageUp('KeyV');
    expect(done).toEqual([
      'transmit true',
      'whisper ["c0"] [] {"private":false}',
      'stopWhisper',
      'transmit false',
    ]);
    expect(pageDown('KeyJ')).toBe(false);
  });

  it('toggles QRR after the list and the input mode after the mode', () => {
    const { setQrrs } = mount({
      desktop: false,
      binds: { toggleInputMode: { code: 'F8' } },
    });
    pageDown('KeyP');
    pageDown('KeyY');
    pageUp('KeyY');
    setQrrs([{ userId: 'u1' }]);
    pageDown('KeyY');
    pageDown('F8');
    expect(done).toEqual(['qrr true', 'qrr false', 'inputMode "vad"']);
  });

  it('is ignored while a bind is captured or another device took over, and a takeover ends what is held', () => {
    const { setCapturing, setTakenOverBy } = mount({ desktop: false });
    setCapturing(true);
    expect(pageDown('KeyV')).toBe(false);
    pageUp('KeyV');
    setCapturing(false);
    pageDown('KeyV');
    setTakenOverBy('phone');
    expect(pageDown('KeyM', { ctrl: true, shift: true })).toBe(false);
    expect(done).toEqual(['transmit true', 'transmit false']);
  });
});

describe('the respond key', () => {
  it('without a recent call alert says so', () => {
    mount({ desktop: false, binds: { respondToCall: { code: 'F9' } } });
    expect(pageDown('F9')).toBe(true);
    expect(toasts).toMatchObject([{ kind: 'error', key: 'respond.noAlert' }]);
    expect(done).toEqual(['speak "noCalls" "text of respond.noCallsVoice" "en-US" 0.5']);
  });

  it.each([
    [true, { kind: 'success', key: 'respond.started', params: { call: 41 } }, ['ack 41']],
    [false, { kind: 'info', key: 'respond.stopped', params: { call: 41 } }, []],
  ])('toggles responding to the alerted call (now responding: %s)', (responding, toast, acks) => {
    const acked: string[] = [];
    mount({
      desktop: false,
      binds: { respondToCall: { code: 'F9' } },
      ports: {
        calls: {
          recentAlertedCall: () => 41,
          respondToCall: (call) => (acked.push('call ' + call.CallNumber), responding),
        },
        sendOverlayAlertAck: (id) => acked.push('ack ' + id),
      },
    });
    pageDown('F9');
    expect(toasts).toMatchObject([toast]);
    expect(acked).toEqual(['call 41', ...acks]);
  });

  it('finds an alternative route only when one is on offer', () => {
    let offered = false;
    mount({
      desktop: false,
      binds: { acceptAltRoute: { code: 'KeyV' } },
      ports: { acceptRouteOffer: () => offered },
    });
    pageDown('KeyV');
    pageUp('KeyV');
    offered = true;
    pageDown('KeyV');
    expect(done).toEqual(['transmit true', 'transmit false']);
  });
});

describe('page events', () => {
  it('let "v" type in a text field while Ctrl+Shift+M there still mutes', () => {
    mount({ desktop: false });
    const input = document.body.appendChild(document.createElement('input'));
    expect(pageDown('KeyV', {}, input)).toBe(false);
    expect(pageDown('KeyM', { ctrl: true, shift: true }, input)).toBe(true);
    const editable = document.body.appendChild(document.createElement('div'));
    editable.setAttribute('contenteditable', 'true');
    const inside = editable.appendChild(document.createElement('span'));
    expect(pageDown('KeyV', {}, inside)).toBe(false);
    expect(done).toEqual(['mute']);
  });

  it('consume a bound right button and suppress one context menu', () => {
    mount({ desktop: false, binds: { pushToTalk: { code: 'Mouse2' } } });
    expect(mouse('mousedown', 0)).toBe(false);
    expect(mouse('mousedown', 2)).toBe(true);
    expect(mouse('contextmenu', 2)).toBe(true);
    expect(mouse('contextmenu', 2)).toBe(false);
    mouse('mouseup', 2);
    expect(done).toEqual(['transmit true', 'transmit false']);
  });

  it('in a browser, a blur of the page ends what is held at once', () => {
    mount({ desktop: false });
    pageDown('KeyV');
    // An element losing the focus inside the page is no blur of the page.
    const input = document.body.appendChild(document.createElement('input'));
    input.dispatchEvent(new FocusEvent('blur'));
    expect(done).toEqual(['transmit true']);
    window.dispatchEvent(new FocusEvent('blur'));
    expect(done).toEqual(['transmit true', 'transmit false']);
  });
});

describe('in the desktop shell', () => {
  it('acts once on a press seen both as a page event and as a global key while focused', async () => {
    mount();
    await settle();
    pageDown('KeyM', { ctrl: true, shift: true });
    for (const code of ['ControlLeft', 'ShiftLeft', 'KeyM']) globalKey(code, true);
    expect(done).toEqual(['mute']);
  });

  it('goes on transmitting from the app into the game until the global release', async () => {
    mount();
    await settle();
    pageDown('KeyV');
    globalKey('KeyV', true);
    held = ['KeyV'];
    await focusGame();
    expect(done).toEqual(['transmit true']);
    globalKey('KeyV', false);
    expect(done).toEqual(['transmit true', 'transmit false']);
  });

  it('ends on blur what the host no longer sees held, and everything when it cannot be asked', async () => {
    mount({ whispers: [{ bind: { code: 'KeyB' } }] });
    await settle();
    pageDown('KeyV');
    pageDown('KeyB');
    held = ['KeyB'];
    window.dispatchEvent(new FocusEvent('blur'));
    await settle();
    expect(done.slice(2)).toEqual(['transmit false']);
    bus.handle('global_keys_held', () => {
      throw new Error('gone');
    });
    window.dispatchEvent(new FocusEvent('blur'));
    await settle();
    expect(done.slice(3)).toEqual(['stopWhisper']);
  });

  it('takes global keys with their modifiers while the game has the focus, chords from the resynchronised set', async () => {
    mount({ expandMode: 'toggle' });
    const expands: unknown[] = [];
    const onExpand = (event: Event) => expands.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:map-expand', onExpand);
    await settle();
    // The map expand acts only on global events.
    expect(pageDown('Tab')).toBe(false);
    held = ['KeyP'];
    await focusGame();
    globalKey('KeyY', true);
    globalKey('Tab', true);
    for (const code of ['ControlRight', 'ShiftLeft', 'KeyM']) globalKey(code, true);
    globalKey('KeyM', false);
    globalKey('ControlRight', false);
    globalKey('KeyM', true);
    // A payload without a text code is dropped.
    bus.hostEmit('global-key', { code: 5, down: true }, 'main');
    bus.hostEmit('global-key', null, 'main');
    window.removeEventListener('tolvo:map-expand', onExpand);
    expect(done).toEqual(['qrr true', 'mute']);
    expect(expands).toEqual(['toggle']);
  });

  it('holds the map expand while its key is held in the game', async () => {
    mount();
    const expands: unknown[] = [];
    const onExpand = (event: Event) => expands.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:map-expand', onExpand);
    await focusGame();
    globalKey('Tab', true);
    globalKey('Tab', true);
    globalKey('Tab', false);
    window.removeEventListener('tolvo:map-expand', onExpand);
    expect(expands).toEqual(['hold', 'release']);
  });

  it('follows the window focus: asked at mount, then told by the host', async () => {
    bus.setFocused('main', false);
    mount();
    await settle();
    globalKey('KeyV', true);
    bus.setFocused('main', true);
    globalKey('KeyV', false);
    expect(done).toEqual(['transmit true']);
  });

  it('shows the error toast of the global keys once per mount', async () => {
    bus.handle('global_keys_status', () => ({ state: 'error', detail: 'no display' }));
    const first = mount();
    await settle();
    bus.hostEmit('global-keys-status', { state: 'permission', detail: null }, 'main');
    expect(toasts).toMatchObject([{ kind: 'error', key: 'keybinds.globalErrorToast' }]);
    first.unmount();
    bus.handle('global_keys_status', () => ({ state: 'permission', detail: null }));
    mount();
    await settle();
    expect(toasts).toMatchObject([
      { key: 'keybinds.globalErrorToast' },
      { kind: 'error', key: 'keybinds.globalPermissionToast' },
    ]);
  });

  it('releases everything on unmount and stops listening', async () => {
    const { unmount } = mount({
      whispers: [{ bind: { code: 'KeyB' } }],
      binds: { whisperReply: { code: 'KeyR' } },
    });
    await settle();
    pageDown('KeyV');
    pageDown('KeyB');
    pageDown('KeyR');
    unmount();
    expect(done.slice(3)).toEqual(['transmit false', 'stopWhisper']);
    pageDown('KeyM', { ctrl: true, shift: true });
    documentFocused = false;
    globalKey('KeyV', true);
    expect(done).toHaveLength(5);
  });
});

describe('other duties', () => {
  it.each([
    [{ ids: ['c1', 'c2'] }, ['forgetChannels ["c1","c2"]']],
    [{ ids: [] }, []],
    [{ ids: ['c1', 3] }, []],
    [['c1'], []],
    [null, []],
  ])('"tolvo:channels-deleted" with %j', (detail, expected) => {
    mount({ desktop: false });
    window.dispatchEvent(new CustomEvent('tolvo:channels-deleted', { detail }));
    expect(done).toEqual(expected);
  });

  it('prunes the duty preset shortcuts whenever the preset list changes', () => {
    const { setPresets } = mount({ desktop: false });
    setPresets([{ id: 'p1', label: 'Busy' }]);
    expect(done).toEqual(['prune ["p1"]']);
  });
});
