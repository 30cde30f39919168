// The key capture field over the real keybind store, fed synthetic key and mouse events on the window.
import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { KeybindsProvider, useKeybinds, type Keybind, type KeybindsStore } from '../../voice/keybinds';
import { KeyCaptureField } from './KeyCaptureField';

type Step =
  | ['down' | 'up', string, { ctrl?: boolean; shift?: boolean; alt?: boolean; repeat?: boolean }?]
  | ['mouse', number];

function mountField(bind: Keybind = { code: 'KeyV' }, onClear?: () => void) {
  const captured: Keybind[] = [];
  let store!: KeybindsStore;
  function Probe() {
    store = useKeybinds();
    return null;
  }
  render(() => (
    <I18nProvider>
      <KeybindsProvider>
        <Probe />
        <KeyCaptureField bind={bind} onCapture={(next) => captured.push(next)} onClear={onClear} />
      </KeybindsProvider>
    </I18nProvider>
  ));
  const field = screen.getByRole('button', { pressed: false });
  return { captured, store: () => store, field };
}

// The start of a capture as the member makes it: a left press and the click, then the task after it.
function startCapture(field: HTMLElement) {
  fireEvent.mouseDown(field, { button: 0 });
  fireEvent.click(field);
  vi.runOnlyPendingTimers();
}

function play(steps: Step[]): Event[] {
  return steps.map((step) => {
    if (step[0] === 'mouse') {
      const event = new MouseEvent('mousedown', { button: step[1], bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return event;
    }
    const [kind, code, flags = {}] = step;
    const event = new KeyboardEvent(kind === 'down' ? 'keydown' : 'keyup', {
      code,
      ctrlKey: !!flags.ctrl,
      shiftKey: !!flags.shift,
      altKey: !!flags.alt,
      repeat: !!flags.repeat,
      bubbles: true,
      cancelable: true,
    });
    document.body.dispatchEvent(event);
    return event;
  });
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('recording', () => {
  const ctrlShift = { ctrl: true, shift: true };
  it.each<[string, Step[], Keybind[]]>([
    [
      'Ctrl, Shift, M held together',
      [
        ['down', 'ControlLeft', { ctrl: true }],
        ['down', 'ShiftLeft', ctrlShift],
        ['down', 'KeyM', ctrlShift],
        ['up', 'KeyM', ctrlShift],
        ['up', 'ShiftLeft', { ctrl: true }],
        ['up', 'ControlLeft'],
      ],
      [{ code: 'KeyM', ctrl: true, shift: true, alt: false }],
    ],
    [
      'P, then Y while P is held',
      [
        ['down', 'KeyP'],
        ['down', 'KeyY'],
        ['up', 'KeyP'],
        ['up', 'KeyY'],
      ],
      [{ code: 'KeyY', keys: ['KeyP'], ctrl: false, shift: false, alt: false }],
    ],
    [
      'Ctrl alone',
      [
        ['down', 'ControlLeft', { ctrl: true }],
        ['up', 'ControlLeft'],
      ],
      [{ code: 'ControlLeft', shift: false, alt: false }],
    ],
    [
      'Ctrl pressed after V',
      [
        ['down', 'KeyV'],
        ['down', 'ControlLeft', { ctrl: true }],
        ['up', 'ControlLeft'],
        ['up', 'KeyV'],
      ],
      [{ code: 'KeyV', ctrl: false, shift: false, alt: false }],
    ],
    [
      'a fourth key in one chord, which keeps the first two listed',
      [
        ['down', 'KeyA'],
        ['down', 'KeyB'],
        ['down', 'KeyC'],
        ['down', 'KeyD'],
        ['up', 'KeyA'],
        ['up', 'KeyB'],
        ['up', 'KeyC'],
        ['up', 'KeyD'],
      ],
      [{ code: 'KeyD', keys: ['KeyA', 'KeyB'], ctrl: false, shift: false, alt: false }],
    ],
    [
      'a held key repeating',
      [
        ['down', 'KeyQ'],
        ['down', 'KeyQ', { repeat: true }],
        ['down', 'KeyQ', { repeat: true }],
        ['up', 'KeyQ'],
      ],
      [{ code: 'KeyQ', ctrl: false, shift: false, alt: false }],
    ],
    ['a left click', [['mouse', 0]], []],
    ['a right click', [['mouse', 2]], [{ code: 'Mouse2', ctrl: false, shift: false, alt: false }]],
    [
      'the Windows key alone',
      [
        ['down', 'MetaLeft'],
        ['up', 'MetaLeft'],
      ],
      [],
    ],
    [
      'Escape while P is held',
      [
        ['down', 'KeyP'],
        ['down', 'Escape'],
        ['up', 'KeyP'],
      ],
      [],
    ],
  ])('%s', (_name, steps, expected) => {
    const { captured, field } = mountField();
    startCapture(field);
    play(steps);
    expect(captured).toEqual(expected);
  });

  it('keeps every key it sees from the rest of the window, and leaves the left button alone', () => {
    const { field } = mountField();
    const seen: string[] = [];
    const listener = (event: Event) => seen.push(event.type);
    window.addEventListener('keydown', listener);
    window.addEventListener('mousedown', listener);
    startCapture(field);
    seen.length = 0;
    const [escape, left] = play([
      ['down', 'Escape'],
      ['mouse', 0],
    ]);
    expect([escape.defaultPrevented, left.defaultPrevented]).toEqual([true, false]);
    expect(seen).toEqual(['mousedown']);
    window.removeEventListener('keydown', listener);
    window.removeEventListener('mousedown', listener);
  });

  it('does not record the click that started it', () => {
    const { captured, field } = mountField();
    fireEvent.mouseDown(field, { button: 2 });
    fireEvent.click(field);
    play([['mouse', 2]]);
    expect(captured).toEqual([]);
    vi.runOnlyPendingTimers();
    play([['mouse', 4]]);
    expect(captured).toEqual([{ code: 'Mouse4', ctrl: false, shift: false, alt: false }]);
  });
});

describe('the context menu', () => {
  const menu = () => {
    const event = new MouseEvent('contextmenu', { button: 2, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const release = () => {
    document.body.dispatchEvent(new MouseEvent('mouseup', { button: 2, bubbles: true }));
    return false;
  };

  it.each([
    ['after the press', () => [menu(), release()]],
    ['after the release', () => [release(), menu()]],
  ])('stays shut while capturing and for the recorded press, with the menu %s', (_when, pressMenu) => {
    const { field } = mountField();
    startCapture(field);
    expect(menu()).toBe(true);
    play([['mouse', 2]]);
    const [first, second] = pressMenu();
    expect(first || second).toBe(true);
    vi.runOnlyPendingTimers();
    expect(menu()).toBe(false);
  });
});

describe('the capture state', () => {
  it('sets capturing while recording and clears it when done, cancelled or stopped by a click', () => {
    const { field, store } = mountField();
    const states = () => [store().capturing(), field.getAttribute('aria-pressed'), field.textContent];
    expect(states()).toEqual([false, 'false', 'V']);
    startCapture(field);
    expect(states()).toEqual([true, 'true', 'Press a key / button…']);
    play([
      ['down', 'F5'],
      ['up', 'F5'],
    ]);
    expect(store().capturing()).toBe(false);

    startCapture(field);
    play([['down', 'Escape']]);
    expect(states()).toEqual([false, 'false', 'V']);

    startCapture(field);
    fireEvent.click(field);
    expect(store().capturing()).toBe(false);
  });

  it('leaves no listener behind when the field goes mid-capture', () => {
    const { captured, field, store } = mountField();
    const keybinds = store();
    startCapture(field);
    cleanup();
    expect(keybinds.capturing()).toBe(false);
    const events = play([
      ['down', 'KeyK'],
      ['up', 'KeyK'],
      ['mouse', 2],
    ]);
    expect(events.map((event) => event.defaultPrevented)).toEqual([false, false, false]);
    expect(captured).toEqual([]);
  });

  it('adds no mouse listener when stopped before the next task', () => {
    const { captured, field } = mountField();
    fireEvent.click(field);
    play([['down', 'Escape']]);
    vi.runOnlyPendingTimers();
    const [right] = play([['mouse', 2]]);
    expect(right.defaultPrevented).toBe(false);
    expect(captured).toEqual([]);
  });
});

describe('the clear button', () => {
  const clearButton = () => screen.queryByRole('button', { name: 'Clear shortcut' });

  it('clears, and hides while there is no bind or a capture runs', () => {
    const onClear = vi.fn();
    const { field } = mountField({ code: 'KeyV' }, onClear);
    fireEvent.click(clearButton()!);
    expect(onClear).toHaveBeenCalledTimes(1);
    startCapture(field);
    expect(clearButton()).toBeNull();
    cleanup();
    mountField({ code: '' }, onClear);
    expect(screen.getByRole('button', { pressed: false }).textContent).toBe('Not set');
    expect(clearButton()).toBeNull();
  });

  it('is not there without onClear', () => {
    mountField({ code: 'KeyV' });
    expect(clearButton()).toBeNull();
  });
});
