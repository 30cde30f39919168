import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Checkbox, Switch, TriStateToggle, type TriState } from './toggles';

afterEach(cleanup);

describe('Switch', () => {
  it('reports its state and asks the owner to flip it', () => {
    const [on, setOn] = createSignal(false);
    const onChange = vi.fn(() => setOn(!on()));
    render(() => <Switch checked={on()} label="Overlay" onChange={onChange} />);
    const control = screen.getByRole('switch', { name: 'Overlay' });
    expect(control).not.toBeChecked();
    fireEvent.click(control);
    expect(onChange).toHaveBeenCalledWith();
    expect(control).toBeChecked();
  });
});

describe('Checkbox', () => {
  it.each([
    { checked: false, indeterminate: true, mixed: true },
    { checked: true, indeterminate: true, mixed: false },
    { checked: false, indeterminate: false, mixed: false },
  ])(
    'checked $checked, indeterminate $indeterminate shows mixed: $mixed',
    ({ checked, indeterminate, mixed }) => {
      render(() => (
        <Checkbox checked={checked} indeterminate={indeterminate} label="All" onChange={() => {}} />
      ));
      const box = screen.getByRole('checkbox', { name: 'All' }) as HTMLInputElement;
      expect(box.indeterminate).toBe(mixed);
      expect(box.checked).toBe(checked);
    },
  );

  it('stays as its owner says when a click is not followed', () => {
    const onChange = vi.fn();
    render(() => <Checkbox checked={false} indeterminate label="All" onChange={onChange} />);
    const box = screen.getByRole('checkbox') as HTMLInputElement;
    fireEvent.click(box);
    expect(onChange).toHaveBeenCalledTimes(1);
    expect([box.checked, box.indeterminate]).toEqual([false, true]);
  });
});

describe('TriStateToggle', () => {
  it('presses the current state and hands a click to the owner only', () => {
    const onChange = vi.fn();
    const row = vi.fn();
    render(() => (
      <div onClick={row}>
        <TriStateToggle
          state={'deny' as TriState}
          labels={{ inherit: 'Inherit', allow: 'Allow', deny: 'Deny' }}
          onChange={onChange}
        />
      </div>
    ));
    expect(screen.getByRole('button', { name: 'Deny' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Allow' })).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(screen.getByRole('button', { name: 'Allow' }));
    expect(onChange).toHaveBeenCalledWith('allow');
    expect(row).not.toHaveBeenCalled();
  });
});
