import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { For } from 'solid-js';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { holdToWhisper, type HoldToWhisper } from './holdToWhisper';

const vibrate = vi.fn();
beforeEach(() => {
  vibrate.mockReset();
  Object.defineProperty(navigator, 'vibrate', { value: vibrate, configurable: true });
});
afterEach(() => {
  cleanup();
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
});

function renderButtons(ids: string[], options?: { vibrate?: boolean }) {
  const started: string[] = [];
  const stopWhisper = vi.fn();
  let controller!: HoldToWhisper;
  const view = render(() => {
    controller = holdToWhisper(stopWhisper, options);
    return (
      <For each={ids}>{(id) => <button {...controller.bind(id, () => started.push(id))}>{id}</button>}</For>
    );
  });
  return { started, stopWhisper, controller: () => controller, view };
}

const press = (name: string, pointerId: number) =>
  fireEvent.pointerDown(screen.getByText(name), { pointerId });

it('holds one whisper at a time: a second finger neither starts nor ends a whisper', () => {
  const { started, stopWhisper, controller } = renderButtons(['a', 'b']);
  press('a', 1);
  press('b', 2);
  expect(started).toEqual(['a']);
  expect(controller().held()).toBe('a');
  expect(vibrate.mock.calls).toEqual([[15]]);
  fireEvent.pointerUp(screen.getByText('b'), { pointerId: 2 });
  expect(stopWhisper).not.toHaveBeenCalled();
  fireEvent.pointerUp(screen.getByText('a'), { pointerId: 1 });
  expect(stopWhisper).toHaveBeenCalledTimes(1);
  expect(controller().held()).toBeNull();
  press('b', 3);
  expect(started).toEqual(['a', 'b']);
});

it.each([
  ['a cancelled pointer', () => fireEvent.pointerCancel(screen.getByText('a'), { pointerId: 1 })],
  [
    'a lost capture',
    () => fireEvent(screen.getByText('a'), new PointerEvent('lostpointercapture', { pointerId: 1 })),
  ],
  [
    'a hidden page',
    () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    },
  ],
])('ends the whisper on %s, once', (_name, end) => {
  const { stopWhisper } = renderButtons(['a']);
  press('a', 1);
  end();
  fireEvent.pointerUp(screen.getByText('a'), { pointerId: 1 });
  expect(stopWhisper).toHaveBeenCalledTimes(1);
});

it('ends the whisper when the buttons are unmounted, and can stay still', () => {
  const { stopWhisper, view } = renderButtons(['a'], { vibrate: false });
  press('a', 1);
  expect(vibrate).not.toHaveBeenCalled();
  view.unmount();
  expect(stopWhisper).toHaveBeenCalledTimes(1);
});

it('keeps the browser from treating the press as a long tap', () => {
  renderButtons(['a']);
  const down = new PointerEvent('pointerdown', { pointerId: 1, cancelable: true, bubbles: true });
  const menu = new MouseEvent('contextmenu', { cancelable: true, bubbles: true });
  screen.getByText('a').dispatchEvent(down);
  screen.getByText('a').dispatchEvent(menu);
  expect(down.defaultPrevented).toBe(true);
  expect(menu.defaultPrevented).toBe(true);
});
