import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ColorField, NumberInput, TextInput } from './fields';
import { SettingRow } from './layout';

afterEach(cleanup);

describe('ColorField', () => {
  it('rings the preset equal to the value whatever its case, and picks presets', () => {
    const onInput = vi.fn();
    render(() => (
      <ColorField
        value="#FF0000"
        presets={['#00ff00', '#ff0000']}
        customLabel="Custom colour"
        onInput={onInput}
        onReset={() => {}}
      />
    ));
    expect(screen.getByRole('button', { name: '#ff0000' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: '#00ff00' })).toHaveAttribute('aria-pressed', 'false');
    expect(screen.getByLabelText('Custom colour')).toHaveValue('#ff0000');

    fireEvent.click(screen.getByRole('button', { name: '#00ff00' }));
    expect(onInput).toHaveBeenCalledWith('#00ff00');
    expect(screen.getByRole('button', { name: 'Reset' })).toBeInTheDocument();
  });
});

describe('text fields', () => {
  it('TextInput is named by its label, sends every edit and the committed text', () => {
    const onInput = vi.fn();
    const onChange = vi.fn();
    render(() => <TextInput label="Callsign" value="" onInput={onInput} onChange={onChange} />);
    const field = screen.getByRole('textbox', { name: 'Callsign' });
    fireEvent.input(field, { target: { value: 'Alpha' } });
    fireEvent.change(field);
    expect(onInput).toHaveBeenCalledWith('Alpha');
    expect(onChange).toHaveBeenCalledWith('Alpha');
  });

  it('NumberInput sends the text of the field, not a number', () => {
    const onInput = vi.fn();
    render(() => <NumberInput label="Port" value={80} onInput={onInput} />);
    fireEvent.input(screen.getByRole('spinbutton', { name: 'Port' }), { target: { value: '8080' } });
    expect(onInput).toHaveBeenCalledWith('8080');
  });
});

describe('SettingRow', () => {
  it('carries the id the settings search looks for', () => {
    render(() => (
      <SettingRow id="voice.pttDelay" title="Release delay">
        <button>x</button>
      </SettingRow>
    ));
    expect(document.querySelector('[data-setting-id="voice.pttDelay"]')).toContainElement(
      screen.getByRole('button'),
    );
  });
});
