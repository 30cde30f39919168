import { describe, expect, it } from 'vitest';
import { isTextField, isTypingKey } from './typingKeys';

describe('isTypingKey', () => {
  it.each<[string, { ctrl?: boolean; shift?: boolean; alt?: boolean; meta?: boolean }, boolean]>([
    ['v', {}, true],
    ['Ñ', { shift: true }, true],
    ['é', {}, true],
    ['@', { ctrl: true, alt: true }, true],
    ['Backspace', { ctrl: true }, true],
    ['ArrowLeft', {}, true],
    ['m', { ctrl: true, shift: true }, false],
    ['v', { ctrl: true }, false],
    ['v', { meta: true }, false],
    ['F8', {}, false],
    ['Escape', {}, false],
  ])('%s with %j types: %s', (key, mods, expected) => {
    expect(isTypingKey({ key, ctrlKey: !!mods.ctrl, altKey: !!mods.alt, metaKey: !!mods.meta })).toBe(
      expected,
    );
  });
});

describe('isTextField', () => {
  it('knows inputs, text areas and editable elements, and nothing else', () => {
    const editable = document.createElement('div');
    editable.setAttribute('contenteditable', '');
    const locked = document.createElement('div');
    locked.setAttribute('contenteditable', 'false');
    const fields = [document.createElement('input'), document.createElement('textarea'), editable];
    const others = [document.createElement('button'), locked, document.body, null];
    expect(fields.map(isTextField)).toEqual([true, true, true]);
    expect(others.map(isTextField)).toEqual([false, false, false, false]);
  });
});
