import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ContextMenu } from './ContextMenu';

afterEach(cleanup);

describe('a context menu from the keyboard', () => {
  function openMenu() {
    const picked: string[] = [];
    const onClose = vi.fn();
    const item = (label: string) => ({ label, action: () => picked.push(label) });
    render(() => (
      <ContextMenu x={10} y={10} items={[item('Move'), item('Mute'), item('Kick')]} onClose={onClose} />
    ));
    // The menu is drawn in a portal, outside the rendered container.
    const labels = () =>
      [...document.querySelectorAll('[role="menuitem"]')].map((button) => button.textContent);
    const focused = () => document.activeElement?.textContent;
    return { picked, onClose, labels, focused };
  }
  const press = (key: string) => fireEvent.keyDown(document.body, { key });

  it('moves with the arrows, wrapping round, and picks with Enter', () => {
    const menu = openMenu();
    expect(menu.labels()).toEqual(['Move', 'Mute', 'Kick']);
    press('ArrowDown');
    expect(menu.focused()).toBe('Move');
    press('ArrowUp');
    expect(menu.focused()).toBe('Kick');
    press('ArrowDown');
    press('ArrowDown');
    expect(menu.focused()).toBe('Mute');
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    expect(menu.picked).toEqual(['Mute']);
    expect(menu.onClose).toHaveBeenCalledTimes(1);
  });

  it('closes on Escape, which goes no further', () => {
    const menu = openMenu();
    const under = vi.fn();
    window.addEventListener('keydown', under);
    press('Escape');
    window.removeEventListener('keydown', under);
    expect(menu.onClose).toHaveBeenCalledTimes(1);
    expect(under).not.toHaveBeenCalled();
    expect(menu.picked).toEqual([]);
  });
});
