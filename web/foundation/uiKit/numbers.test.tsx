import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { committedNumber, EditableNumber, Slider, SliderRow } from './numbers';

afterEach(cleanup);

describe('committedNumber', () => {
  it.each([
    { text: '7.3', result: 7.5 },
    { text: '7.2', result: 7 },
    { text: '99', result: 24 },
    { text: '-5', result: 1 },
    { text: 'abc', result: null },
    { text: '', result: null },
    { text: '  ', result: null },
    { text: 'Infinity', result: null },
  ])('reads "$text" with step 0.5 within 1..24 as $result', ({ text, result }) => {
    expect(committedNumber(text, 1, 24, 0.5)).toBe(result);
  });

  it('keeps decimal steps exact', () => {
    expect(committedNumber('0.31', 0, 1, 0.1)).toBe(0.3);
  });
});

function renderEditable(value = 12, format?: (value: number) => string) {
  const onCommit = vi.fn();
  render(() => (
    <EditableNumber value={value} min={1} max={24} step={0.5} format={format} onCommit={onCommit} />
  ));
  return onCommit;
}

function edit(text: string) {
  fireEvent.click(screen.getByRole('button'));
  const field = screen.getByRole('spinbutton') as HTMLInputElement;
  field.value = text;
  return field;
}

describe('EditableNumber', () => {
  it('shows the formatted value with its range and opens a focused, selected field on click', () => {
    renderEditable(12, (value) => `${value} h`);
    const shown = screen.getByRole('button', { name: '12 h' });
    expect(shown).toHaveAttribute('title', '1–24');

    // A number field reports no selection range, so the call itself is watched.
    const select = vi.spyOn(HTMLInputElement.prototype, 'select');
    fireEvent.click(shown);
    const field = screen.getByRole('spinbutton') as HTMLInputElement;
    expect(field).toHaveFocus();
    expect(field.value).toBe('12');
    expect(select.mock.contexts).toEqual([field]);
    select.mockRestore();
  });

  it.each([
    { end: 'Enter', text: '7.3', committed: [7.5] },
    { end: 'Enter', text: '99', committed: [24] },
    { end: 'Enter', text: 'abc', committed: [] },
    { end: 'Enter', text: '12.1', committed: [] },
    { end: 'Escape', text: '7', committed: [] },
    { end: 'blur', text: '7', committed: [7] },
  ])('$end after "$text" commits $committed', ({ end, text, committed }) => {
    const onCommit = renderEditable(12);
    const field = edit(text);
    if (end === 'blur') fireEvent.blur(field);
    else fireEvent.keyDown(field, { key: end });

    expect(onCommit.mock.calls.map(([value]) => value)).toEqual(committed);
    expect(screen.queryByRole('spinbutton')).toBeNull();
  });

  it('gives the keyboard back to the value after Enter', () => {
    renderEditable(12);
    fireEvent.keyDown(edit('8'), { key: 'Enter' });
    expect(screen.getByRole('button')).toHaveFocus();
  });

  it('does not open while disabled and shows no range', () => {
    render(() => <EditableNumber value={3} min={0} max={5} onCommit={() => {}} disabled />);
    fireEvent.click(screen.getByRole('button', { name: '3' }));
    expect(screen.queryByRole('spinbutton')).toBeNull();
    expect(screen.getByRole('button')).not.toHaveAttribute('title');
  });
});

describe('sliders', () => {
  it('Slider sends numbers on every move, and its value commits through the same callback', () => {
    const [value, setValue] = createSignal(40);
    const onInput = vi.fn(setValue);
    render(() => (
      <Slider
        value={value()}
        min={0}
        max={100}
        step={5}
        label="Volume"
        format={(v) => `${v} %`}
        onInput={onInput}
      />
    ));
    fireEvent.input(screen.getByRole('slider', { name: 'Volume' }), { target: { value: '55' } });
    expect(onInput).toHaveBeenLastCalledWith(55);

    fireEvent.keyDown(edit('71'), { key: 'Enter' });
    expect(onInput).toHaveBeenLastCalledWith(70);
    expect(screen.getByRole('button', { name: '70 %' })).toBeInTheDocument();
  });

  it('SliderRow puts the value beside a named slider, and ignores moves while disabled', () => {
    const onInput = vi.fn();
    render(() => <SliderRow value={3} min={0} max={10} label="Gain" onInput={onInput} disabled />);
    fireEvent.input(screen.getByRole('slider', { name: 'Gain' }), { target: { value: '4' } });
    expect(onInput).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: '3' })).toBeDisabled();
  });
});
