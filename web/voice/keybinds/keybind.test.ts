// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  bindHasKey,
  bindLabel,
  bindMatches,
  bindScore,
  formatKeybind,
  isModifierCode,
  keybindChord,
  keybindFromKeyEvent,
  keybindFromMouseEvent,
  keyLabel,
  type KeyEventLike,
  type Keybind,
} from './keybind';
import { defaultBinds } from './storedKeybinds';

const defaults = defaultBinds();
const qrr = defaults.toggleQrr;
const mute = defaults.toggleMute;

const key = (code: string, mods: Partial<Omit<KeyEventLike, 'code'>> = {}): KeyEventLike => ({
  code,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});
const allMods = { ctrlKey: true, shiftKey: true, altKey: true };
const held = (...codes: string[]) => new Set(codes);

describe('bindMatches and bindScore', () => {
  it.each<[string, KeyEventLike, Keybind | undefined, Set<string> | undefined, boolean, number]>([
    ['mute with Ctrl, Shift and Alt held: loose only', key('KeyM', allMods), mute, undefined, false, 3],
    [
      'mute with exactly Ctrl and Shift',
      key('KeyM', { ctrlKey: true, shiftKey: true }),
      mute,
      undefined,
      true,
      3,
    ],
    ['mute without Shift', key('KeyM', { ctrlKey: true }), mute, undefined, false, -1],
    ['another key than the bind', key('KeyN', { ctrlKey: true, shiftKey: true }), mute, undefined, false, -1],
    [
      'a lone ControlLeft bind with ctrl down',
      key('ControlLeft', { ctrlKey: true }),
      { code: 'ControlLeft' },
      undefined,
      true,
      1,
    ],
    [
      'a lone ControlLeft bind with shift down too',
      key('ControlLeft', { ctrlKey: true, shiftKey: true }),
      { code: 'ControlLeft' },
      undefined,
      false,
      1,
    ],
    [
      'a plain key with an extra modifier',
      key('KeyV', { altKey: true }),
      defaults.pushToTalk,
      undefined,
      false,
      1,
    ],
    ['the chord with both keys held, pressing Y', key('KeyY'), qrr, held('KeyP', 'KeyY'), true, 2],
    ['the chord with both keys held, pressing P', key('KeyP'), qrr, held('KeyY', 'KeyP'), true, 2],
    ['the chord with only P held', key('KeyP'), qrr, held('KeyP'), false, -1],
    ['the chord without a held set', key('KeyP'), qrr, undefined, false, -1],
    ['the chord pressing a key outside it', key('KeyQ'), qrr, held('KeyP', 'KeyY', 'KeyQ'), false, -1],
    [
      'a chord whose own key is a modifier',
      key('KeyK', { ctrlKey: true }),
      { code: 'KeyK', keys: ['ControlLeft'] },
      held('ControlLeft', 'KeyK'),
      true,
      2,
    ],
    ['an unbound bind', key(''), { code: '' }, undefined, false, -1],
    ['no bind', key('KeyV'), undefined, undefined, false, -1],
  ])('%s', (_, event, bind, heldKeys, exact, score) => {
    expect(bindMatches(event, bind, heldKeys)).toBe(exact);
    expect(bindScore(event, bind, heldKeys)).toBe(score);
  });
});

describe('bind parts', () => {
  it.each<[Keybind, string, boolean]>([
    [qrr, 'KeyP', true],
    [qrr, 'KeyY', true],
    [qrr, 'KeyQ', false],
    [{ code: '', keys: ['KeyY'] }, 'KeyY', false],
  ])('bindHasKey(%j, %s) is %s', (bind, code, has) => expect(bindHasKey(bind, code)).toBe(has));

  it.each<[Keybind, string[]]>([
    [qrr, ['KeyP', 'KeyY']],
    [{ code: 'KeyV', keys: [] }, ['KeyV']],
    [{ code: 'KeyV' }, ['KeyV']],
  ])('the chord of %j is %j', (bind, chord) => expect(keybindChord(bind)).toEqual(chord));

  it.each([
    ['ControlLeft', true],
    ['AltRight', true],
    ['ShiftLeft', true],
    ['MetaLeft', false],
    ['toString', false],
    ['KeyA', false],
  ])('isModifierCode(%s) is %s', (code, modifier) => expect(isModifierCode(code)).toBe(modifier));
});

describe('labels', () => {
  it.each([
    ['Mouse1', 'Middle Click'],
    ['Mouse2', 'Right Click'],
    ['Mouse3', 'Mouse 4 (Back)'],
    ['Mouse4', 'Mouse 5 (Fwd)'],
    ['Mouse7', 'Mouse btn 7'],
    ['KeyQ', 'Q'],
    ['Digit4', '4'],
    ['ArrowLeft', 'Left'],
    ['Space', 'Space'],
    ['Escape', 'Esc'],
    ['ControlLeft', 'Ctrl'],
    ['ControlRight', 'Ctrl'],
    ['ShiftLeft', 'Shift'],
    ['ShiftRight', 'Shift'],
    ['AltLeft', 'Alt'],
    ['AltRight', 'Alt'],
    ['Numpad5', 'Numpad5'],
    ['F8', 'F8'],
    ['toString', 'toString'],
  ])('keyLabel(%s) is %s', (code, label) => expect(keyLabel(code)).toBe(label));

  it.each<[Keybind | undefined, string]>([
    [qrr, 'Y + P'],
    [mute, 'Ctrl + Shift + M'],
    [{ code: 'Mouse3', alt: true, shift: true }, 'Shift + Alt + Mouse 4 (Back)'],
    [{ code: 'KeyK', keys: ['Digit1', 'KeyJ'], ctrl: true }, 'Ctrl + 1 + J + K'],
    [{ code: '' }, 'Unbound'],
    [undefined, 'Unbound'],
  ])('bindLabel(%j) is %s', (bind, label) => {
    expect(bindLabel(bind)).toBe(label);
    expect(formatKeybind(bind)).toBe(label);
  });
});

describe('binds from events', () => {
  it.each([
    [
      'a letter with Ctrl',
      key('KeyA', { ctrlKey: true }),
      { code: 'KeyA', ctrl: true, shift: false, alt: false },
    ],
    [
      'ControlLeft leaves out ctrl',
      key('ControlLeft', allMods),
      { code: 'ControlLeft', shift: true, alt: true },
    ],
    [
      'ShiftRight leaves out shift',
      key('ShiftRight', { shiftKey: true }),
      { code: 'ShiftRight', ctrl: false, alt: false },
    ],
    [
      'AltLeft leaves out alt',
      key('AltLeft', { altKey: true }),
      { code: 'AltLeft', ctrl: false, shift: false },
    ],
    ['MetaLeft is never bound', key('MetaLeft'), null],
    ['MetaRight is never bound', key('MetaRight', { ctrlKey: true }), null],
  ])('keybindFromKeyEvent: %s', (_, event, bind) => {
    const made = keybindFromKeyEvent(event);
    expect(made).toStrictEqual(bind);
  });

  it.each([
    [0, null],
    [1, { code: 'Mouse1', ctrl: false, shift: true, alt: false }],
    [4, { code: 'Mouse4', ctrl: false, shift: true, alt: false }],
  ])('keybindFromMouseEvent for button %i', (button, bind) => {
    expect(keybindFromMouseEvent({ button, ctrlKey: false, shiftKey: true, altKey: false })).toStrictEqual(
      bind,
    );
  });
});
