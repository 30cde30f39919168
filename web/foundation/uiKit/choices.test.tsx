import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal, For } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { OptionCard, PresetChips, RadioGroup, SegmentedControl } from './choices';

afterEach(cleanup);

describe('RadioGroup', () => {
  // Four cards, the third disabled, the first chosen.
  function renderCards() {
    const [chosen, setChosen] = createSignal('one');
    render(() => (
      <RadioGroup label="Layout">
        <For each={['one', 'two', 'three', 'four']}>
          {(name) => (
            <OptionCard
              label={name}
              checked={chosen() === name}
              disabled={name === 'three'}
              onSelect={() => setChosen(name)}
            />
          )}
        </For>
      </RadioGroup>
    ));
    return chosen;
  }

  it.each([
    { from: 'one', key: 'ArrowRight', to: 'two' },
    { from: 'one', key: 'ArrowDown', to: 'two' },
    { from: 'two', key: 'ArrowRight', to: 'four' },
    { from: 'four', key: 'ArrowRight', to: 'one' },
    { from: 'one', key: 'ArrowLeft', to: 'four' },
    { from: 'four', key: 'ArrowUp', to: 'two' },
  ])('$key from $from focuses and chooses $to', ({ from, key, to }) => {
    const chosen = renderCards();
    fireEvent.click(screen.getByRole('radio', { name: from }));
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    screen.getByRole('radio', { name: from }).dispatchEvent(event);

    expect(chosen()).toBe(to);
    expect(screen.getByRole('radio', { name: to })).toHaveFocus();
    expect(event.defaultPrevented).toBe(true);
  });

  it('leaves other keys alone and lets Tab reach only the chosen card', () => {
    const chosen = renderCards();
    const event = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    screen.getByRole('radio', { name: 'one' }).dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(chosen()).toBe('one');
    expect(screen.getAllByRole('radio').map((radio) => radio.tabIndex)).toEqual([0, -1, -1, -1]);
  });
});

describe('SegmentedControl', () => {
  it('chooses an enabled option and ignores disabled ones', () => {
    const onChange = vi.fn();
    render(() => (
      <SegmentedControl
        label="Mode"
        value="a"
        onChange={onChange}
        options={[
          { value: 'a', label: 'Auto' },
          { value: 'b', label: 'Manual' },
          { value: 'c', label: 'Off', disabled: true },
        ]}
      />
    ));
    expect(screen.getByRole('radiogroup', { name: 'Mode' })).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: 'Auto' })).toBeChecked();
    fireEvent.click(screen.getByRole('radio', { name: 'Off' }));
    fireEvent.click(screen.getByRole('radio', { name: 'Manual' }));
    expect(onChange.mock.calls).toEqual([['b']]);
  });

  it('keeps its buttons and the focus while the labels change', () => {
    const [count, setCount] = createSignal(1);
    const onChange = vi.fn();
    render(() => (
      <SegmentedControl
        label="View"
        value="mine"
        onChange={onChange}
        options={[
          { value: 'new', label: 'New' },
          { value: 'mine', label: `Mine (${count()})` },
        ]}
      />
    ));
    const mine = screen.getByRole('radio', { name: 'Mine (1)' });
    mine.focus();
    setCount(2);
    expect(screen.getByRole('radio', { name: 'Mine (2)' })).toBe(mine);
    expect(mine).toHaveFocus();
    fireEvent.click(mine);
    expect(onChange.mock.calls).toEqual([['mine']]);
  });
});

describe('PresetChips', () => {
  function renderChips(start: number) {
    const [value, setValue] = createSignal(start);
    render(() => (
      <PresetChips
        label="Interval"
        presets={[2, 4, 8].map((v) => ({ value: v, label: `${v} s` }))}
        custom={{ min: 1, max: 30, step: 1, format: (v) => `${v} s custom` }}
        value={value()}
        onChange={setValue}
      />
    ));
    return { value, setValue };
  }
  const pressed = () =>
    screen
      .getAllByRole('button')
      .filter((chip) => chip.getAttribute('aria-pressed') === 'true')
      .map((chip) => chip.textContent);
  const slider = () => screen.queryByRole('slider');

  it('starts in custom mode for a value no chip stands for, and a preset ends it', () => {
    const { value } = renderChips(5);
    expect(pressed()).toEqual(['5 s custom']);
    expect(slider()).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: '4 s' }));
    expect(value()).toBe(4);
    expect(pressed()).toEqual(['4 s']);
    expect(slider()).toBeNull();
  });

  it('turns custom mode on by itself when the value becomes a custom one', () => {
    const { setValue } = renderChips(2);
    expect(slider()).toBeNull();
    setValue(13);
    expect(pressed()).toEqual(['13 s custom']);
  });

  it('leaves custom mode by its chip only while the value is a preset', () => {
    const { value } = renderChips(8);
    fireEvent.click(screen.getByRole('button', { name: 'Custom' }));
    expect(pressed()).toEqual(['8 s custom']);
    fireEvent.click(screen.getByRole('button', { name: '8 s custom' }));
    expect(pressed()).toEqual(['8 s']);

    fireEvent.click(screen.getByRole('button', { name: 'Custom' }));
    fireEvent.input(slider()!, { target: { value: '11' } });
    expect(value()).toBe(11);
    fireEvent.click(screen.getByRole('button', { name: '11 s custom' }));
    expect(pressed()).toEqual(['11 s custom']);
  });
});
