import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import type { ComponentProps } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MixerStrip } from './MixerStrip';

afterEach(cleanup);

const strip = (props: Partial<ComponentProps<typeof MixerStrip>> = {}) =>
  render(() => (
    <MixerStrip
      id="sound.qrrVolume"
      icon={<span />}
      tone="rose"
      label="QRR"
      value={40}
      onChange={() => {}}
      {...props}
    />
  ));

describe('MixerStrip', () => {
  it.each([
    [{ level: 0.9 }, '90'],
    [{}, '0'],
    [{ level: 0.9, pulse: true }, '40'],
  ])('with %o the meter reads %s', (props, reading) => {
    strip(props);
    expect(screen.getByRole('meter', { name: 'QRR' })).toHaveAttribute('aria-valuenow', reading);
  });

  it('carries its id and commits a typed value', () => {
    const onChange = vi.fn();
    const { container } = strip({ onChange });
    expect(container.querySelector('[data-setting-id="sound.qrrVolume"]')).toContainElement(
      screen.getByRole('slider', { name: 'QRR' }),
    );
    fireEvent.click(screen.getByRole('button', { name: '40%' }));
    const field = screen.getByRole('spinbutton');
    fireEvent.input(field, { target: { value: '75' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith(75);
  });

  it('offers a preview button only with onPreview, pressed while previewing and disabled with the strip', () => {
    strip();
    expect(screen.queryByRole('button', { name: 'Play QRR' })).toBeNull();
    cleanup();

    const onPreview = vi.fn();
    strip({ onPreview, previewing: true, previewLabel: 'Play' });
    const play = screen.getByRole('button', { name: 'Play QRR' });
    expect(play).toHaveAttribute('aria-pressed', 'true');
    expect(play).toHaveAttribute('title', 'Play');
    fireEvent.click(play);
    expect(onPreview).toHaveBeenCalledOnce();
    cleanup();

    strip({ onPreview, previewLabel: 'Play', disabled: true });
    expect(screen.getByRole('button', { name: 'Play QRR' })).toBeDisabled();
    expect(screen.getByRole('slider', { name: 'QRR' })).toHaveAttribute('aria-disabled', 'true');
  });
});
