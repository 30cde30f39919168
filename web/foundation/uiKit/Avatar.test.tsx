import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it } from 'vitest';
import { Avatar, avatarColours, fnv1a } from './Avatar';

afterEach(cleanup);

describe('avatar colours', () => {
  it('hash the name with 32-bit FNV-1a over its UTF-16 units', () => {
    // Published test vectors of FNV-1a, 32 bits.
    expect(fnv1a('')).toBe(0x811c9dc5);
    expect(fnv1a('a')).toBe(0xe40c292c);
    expect(fnv1a('foobar')).toBe(0xbf9cf968);
  });

  it.each([
    { name: 'a', background: '#43606b', text: '#cee7ef' },
    { name: '', background: '#70504f', text: '#f0d5d3' },
    { name: '?', background: '#70504f', text: '#f0d5d3' },
    { name: 'María', background: '#4a5f52', text: '#d3e6d8' },
  ])('pick one pair of the palette by the name: "$name"', ({ name, background, text }) => {
    expect(avatarColours(name)).toEqual({ background, text });
  });
});

describe('Avatar', () => {
  it.each([
    { name: 'ana', initial: 'A' },
    { name: '', initial: '?' },
    { name: 'ñu', initial: 'Ñ' },
    { name: '  ', initial: '?' },
    { name: ' bea', initial: 'B' },
  ])('shows the upper-cased initial of "$name" on the name\'s colours', ({ name, initial }) => {
    render(() => <Avatar name={name} size={40} />);
    const fallback = screen.getByRole('img');
    expect(fallback).toHaveTextContent(initial);
    expect(fallback).toHaveStyle({
      'background-color': avatarColours(name).background,
      width: '40px',
      height: '40px',
      'font-size': '17px',
    });
  });

  it('falls back to the initial when the picture fails, until the picture changes', () => {
    const [src, setSrc] = createSignal('https://pictures.test/broken.png');
    render(() => <Avatar name="Luis" src={src()} />);
    fireEvent.error(screen.getByRole('img', { name: 'Luis' }));
    expect(screen.getByRole('img')).toHaveTextContent('L');

    setSrc('https://pictures.test/new.png');
    expect(screen.getByRole('img', { name: 'Luis' }).tagName).toBe('IMG');
  });

  it.each([
    { shown: 'the initial', src: undefined, tag: 'SPAN' },
    { shown: 'the picture', src: 'https://pictures.test/ana.png', tag: 'IMG' },
  ])('draws a given ring over $shown, keeping its own size and colours', ({ src, tag }) => {
    const ring = { border: '2px solid rgb(34, 197, 94)', 'box-shadow': 'rgb(34, 197, 94) 0px 0px 10px' };
    render(() => <Avatar name="Ana" src={src} size={32} style={ring} />);
    const avatar = screen.getByRole('img', { name: 'Ana' });
    expect(avatar.tagName).toBe(tag);
    expect(avatar).toHaveStyle({ ...ring, width: '32px', height: '32px' });
    if (!src) expect(avatar).toHaveStyle({ 'background-color': avatarColours('Ana').background });
  });
});
