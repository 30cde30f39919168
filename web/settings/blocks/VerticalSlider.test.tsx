import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sliderFraction, valueAtHeight, VerticalSlider } from './VerticalSlider';

afterEach(cleanup);

function mountSlider(
  start: number,
  options: { step?: number; min?: number; max?: number; disabled?: boolean } = {},
) {
  const changes: number[] = [];
  const [value, setValue] = createSignal(start);
  render(() => (
    <VerticalSlider
      value={value()}
      {...options}
      label="Events"
      onChange={(next) => {
        changes.push(next);
        setValue(next);
      }}
    />
  ));
  return { slider: screen.getByRole('slider', { name: 'Events' }), changes, value };
}

describe('VerticalSlider keys', () => {
  it.each([
    [95, 'PageUp', 100],
    [50, 'PageDown', 40],
    [50, 'ArrowUp', 51],
    [50, 'ArrowRight', 51],
    [50, 'ArrowDown', 49],
    [50, 'ArrowLeft', 49],
    [50, 'Home', 0],
    [50, 'End', 100],
  ])('from %d, %s gives %d', (start, key, expected) => {
    const { slider, value } = mountSlider(start);
    fireEvent.keyDown(slider, { key });
    expect(value()).toBe(expected);
    expect(slider).toHaveAttribute('aria-valuenow', String(expected));
  });

  it('steps by at least one step, calls back only on a change, and ignores keys while disabled', () => {
    const coarse = mountSlider(0, { step: 25, max: 100 });
    fireEvent.keyDown(coarse.slider, { key: 'PageUp' });
    expect(coarse.value()).toBe(25);
    cleanup();

    const top = mountSlider(100);
    fireEvent.keyDown(top.slider, { key: 'ArrowUp' });
    expect(top.changes).toEqual([]);
    cleanup();

    const off = mountSlider(50, { disabled: true });
    fireEvent.keyDown(off.slider, { key: 'End' });
    expect(off.changes).toEqual([]);
    expect(off.slider).not.toHaveAttribute('tabindex');
  });

  it('consumes the keys it handles only', () => {
    const { slider } = mountSlider(50);
    const handled = new KeyboardEvent('keydown', { key: 'Home', cancelable: true, bubbles: true });
    const other = new KeyboardEvent('keydown', { key: 'Tab', cancelable: true, bubbles: true });
    slider.dispatchEvent(handled);
    slider.dispatchEvent(other);
    expect([handled.defaultPrevented, other.defaultPrevented]).toEqual([true, false]);
  });
});

describe('VerticalSlider pointer', () => {
  const track = { top: 100, height: 200 };
  it.each([
    [50, 100],
    [100, 100],
    [200, 50],
    [300, 0],
    [400, 0],
  ])('a pointer at %d on a track from 100 to 300 points to %d', (y, expected) => {
    expect(valueAtHeight(y, track, 0, 100)).toBe(expected);
  });

  it('reads nothing from a track without height', () => {
    expect(valueAtHeight(10, { top: 0, height: 0 }, 0, 100)).toBeNull();
  });

  it('fills by the clamped value, a flat range counting as 1', () => {
    expect([sliderFraction(150, 0, 100), sliderFraction(-5, 0, 100), sliderFraction(5, 5, 5)]).toEqual([
      1, 0, 0,
    ]);
  });

  it('takes the value from a pointer press, rounded to the step', () => {
    const { slider, value } = mountSlider(0, { step: 10 });
    const capture = vi.fn();
    Object.assign(slider, { setPointerCapture: capture, hasPointerCapture: () => true });
    const bar = slider.firstElementChild as HTMLElement;
    bar.getBoundingClientRect = () => ({ top: 0, height: 100 }) as DOMRect;
    fireEvent.pointerDown(slider, { clientY: 26, pointerId: 3 });
    expect(value()).toBe(70);
    expect(capture).toHaveBeenCalledWith(3);
    expect(document.activeElement).toBe(slider);
    fireEvent.pointerMove(slider, { clientY: -40, pointerId: 3 });
    expect(value()).toBe(100);
  });
});
