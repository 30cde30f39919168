import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { installWebviewLockdown } from './lockdown';

const press = (key: string, modifiers: Partial<KeyboardEventInit> = {}) => {
  const event = new KeyboardEvent('keydown', { key, ...modifiers, bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  return event;
};
const click = (type: 'mousedown' | 'mouseup', button: number) => {
  const event = new MouseEvent(type, { button, bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  return event;
};

// The listeners stay for the page's life, so the plain-browser case runs first.
describe('in a plain browser', () => {
  it('leaves the browser its keys, buttons and menu', () => {
    installWebviewLockdown();
    expect(press('F5').defaultPrevented).toBe(false);
    expect(click('mousedown', 1).defaultPrevented).toBe(false);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.body.dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(false);
  });
});

describe('in the desktop shell', () => {
  beforeAll(() => {
    window.__NIMBRA_INTERNALS__ = {} as never;
    installWebviewLockdown();
  });
  afterAll(() => {
    delete window.__NIMBRA_INTERNALS__;
  });

  const keys: [string, Partial<KeyboardEventInit>, boolean][] = [
    ['F3', {}, true],
    ['F5', {}, true],
    ['F5', { ctrlKey: true, shiftKey: true }, true],
    ['F7', {}, true],
    ['BrowserBack', {}, true],
    ['BrowserForward', {}, true],
    ['BrowserRefresh', {}, true],
    ['BrowserSearch', {}, true],
    ['BrowserHome', { altKey: true }, true],
    ['p', { ctrlKey: true }, true],
    ['P', { ctrlKey: true, shiftKey: true }, true],
    ['J', { ctrlKey: true, shiftKey: true }, true],
    ['r', { metaKey: true }, true],
    ['u', { ctrlKey: true, altKey: true }, true],
    ...'fgsho'
      .split('')
      .map((letter): [string, Partial<KeyboardEventInit>, boolean] => [letter, { ctrlKey: true }, true]),
    ['Delete', { ctrlKey: true, shiftKey: true }, true],
    ['Delete', { metaKey: true, shiftKey: true }, true],
    ['ArrowLeft', { altKey: true }, true],
    ['ArrowRight', { altKey: true }, true],
    ['c', { ctrlKey: true }, false],
    ['v', { ctrlKey: true }, false],
    ['a', { ctrlKey: true }, false],
    ['p', {}, false],
    ['Delete', { ctrlKey: true }, false],
    ['Delete', { shiftKey: true }, false],
    ['ArrowLeft', {}, false],
    ['ArrowLeft', { ctrlKey: true }, false],
    ['F12', {}, false],
  ];
  it.each(keys)('%s with %o: default prevented %s', (key, modifiers, prevented) => {
    expect(press(key, modifiers).defaultPrevented).toBe(prevented);
  });

  it.each([
    ['mousedown', 0, false],
    ['mousedown', 1, true],
    ['mousedown', 2, false],
    ['mousedown', 3, false],
    ['mouseup', 1, false],
    ['mouseup', 3, true],
    ['mouseup', 4, true],
  ] as const)('%s of button %i: default prevented %s', (type, button, prevented) => {
    expect(click(type, button).defaultPrevented).toBe(prevented);
  });

  it('suppresses the context menu, even in a text field, and the page still sees its events', () => {
    const field = document.createElement('input');
    document.body.append(field);
    const seen: string[] = [];
    field.addEventListener('keydown', (event) => seen.push(event.key));
    field.addEventListener('contextmenu', () => seen.push('menu'));
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    field.dispatchEvent(menu);
    const reload = new KeyboardEvent('keydown', { key: 'F5', bubbles: true, cancelable: true });
    field.dispatchEvent(reload);
    expect(menu.defaultPrevented).toBe(true);
    expect(reload.defaultPrevented).toBe(true);
    expect(seen).toEqual(['menu', 'F5']);
    field.remove();
  });
});
