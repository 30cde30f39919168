// The editor's key map and the controls that keep their keys.
import { describe, expect, it } from 'vitest';
import { editorKeyAction, frameStep } from './editorKeys';

const press = (key: string, init: KeyboardEventInit = {}, target: EventTarget = document.body) => {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, ...init });
  Object.defineProperty(event, 'target', { value: target });
  return editorKeyAction(event);
};

describe('editorKeyAction', () => {
  it.each([
    [' ', {}, { kind: 'togglePlay' }],
    ['z', { ctrlKey: true }, { kind: 'undo' }],
    ['Z', { metaKey: true, shiftKey: true }, { kind: 'redo' }],
    ['y', { ctrlKey: true }, { kind: 'redo' }],
    ['s', {}, { kind: 'split' }],
    ['S', { shiftKey: true }, { kind: 'split' }],
    ['s', { ctrlKey: true }, null],
    ['Delete', {}, { kind: 'delete' }],
    ['Backspace', {}, { kind: 'delete' }],
    ['Escape', {}, { kind: 'escape' }],
    ['ArrowRight', {}, { kind: 'step', seconds: frameStep }],
    ['ArrowLeft', {}, { kind: 'step', seconds: -frameStep }],
    ['ArrowRight', { shiftKey: true }, { kind: 'step', seconds: 1 }],
    ['ArrowLeft', { shiftKey: true }, { kind: 'step', seconds: -1 }],
    ['a', {}, null],
  ])('%s %o', (key, init, action) => expect(press(key, init)).toEqual(action));

  const element = (html: string) => {
    const holder = document.createElement('div');
    holder.innerHTML = html;
    return holder.firstElementChild!;
  };

  it.each([
    ['a text field', '<input type="text">', null],
    ['a text area', '<textarea></textarea>', null],
    ['a selector', '<select><option>1</option></select>', null],
    ['an editable element', '<div contenteditable="true"></div>', null],
    ['a number field', '<input type="number">', null],
    ['a slider', '<input type="range">', { kind: 'togglePlay' }],
    ['a check box', '<input type="checkbox">', { kind: 'togglePlay' }],
    ['a button', '<button></button>', { kind: 'togglePlay' }],
  ])('Space on %s', (_, html, action) => expect(press(' ', {}, element(html))).toEqual(action));
});
