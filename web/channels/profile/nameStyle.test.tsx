import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it } from 'vitest';
import { NAME_COLOR_PAIRS, nameLook, namePieces, randomNameStyle, readNameStyle } from './nameStyle';
import { StyledName } from './StyledName';

afterEach(cleanup);

describe('reading a stored style', () => {
  it.each([
    [
      'everything valid',
      { font: 'pixel', effect: 'neon', color1: '#A5f3fc', color2: '#c4b5fd' },
      { font: 'pixel', effect: 'neon', color1: '#A5f3fc', color2: '#c4b5fd' },
    ],
    [
      'unknown font and effect dropped',
      { font: 'comic-sans', effect: 'glow', color1: '#ffffff' },
      { color1: '#ffffff' },
    ],
    [
      'colours that are not # and six hex digits',
      { effect: 'solid', color1: 'red', color2: '#fff' },
      { effect: 'solid' },
    ],
    ['a colour carrying more than a colour', { color1: '#ffffff;background:url(x)' }, null],
    ['nothing valid', { font: 1, effect: null }, null],
    ['no record', 'neon', null],
  ])('%s', (_name, stored, read) => expect(readNameStyle(stored)).toEqual(read));

  it('draws random styles from the lists', () => {
    const values = [0.99, 0.5, 0.0];
    const style = randomNameStyle(() => values.shift() ?? 0);
    expect(style).toEqual({
      font: 'block',
      effect: 'toon',
      color1: NAME_COLOR_PAIRS[0][0],
      color2: NAME_COLOR_PAIRS[0][1],
    });
    expect(randomNameStyle(() => 0).font).toBeUndefined();
  });
});

describe('the look of a style', () => {
  it.each([
    [
      'neon without color1: the font only',
      { font: 'pixel' as const, effect: 'neon' as const },
      true,
      'always' as const,
      ['name-fx', 'name-font-pixel'],
      {},
    ],
    [
      'prism needs no colour',
      { effect: 'prism' as const },
      true,
      'always' as const,
      ['name-fx', 'name-fx-prism'],
      { '--n1': '#ffffff', '--n2': '#ffffff' },
    ],
    [
      'solid by default, second colour from the first',
      { color1: '#112233' },
      true,
      'hover' as const,
      ['name-fx', 'name-fx-solid', 'name-anim-hover'],
      { '--n1': '#112233', '--n2': '#112233' },
    ],
    [
      'colours off keep the font',
      { font: 'gothic' as const, effect: 'gradient' as const, color1: '#112233' },
      false,
      'always' as const,
      ['name-fx', 'name-font-gothic'],
      {},
    ],
  ])('%s', (_name, style, colors, animate, classes, properties) => {
    const look = nameLook(style, colors, animate);
    expect(look.classes).toEqual(classes);
    expect(look.properties).toEqual(properties);
  });

  it.each([
    [
      'blanks are not numbered',
      'Ana  M',
      [
        ['A', 0],
        ['n', 1],
        ['a', 2],
        [' ', null],
        [' ', null],
        ['M', 3],
      ],
    ],
    [
      'an accented letter stays one',
      'Jose\u0301',
      [
        ['J', 0],
        ['o', 1],
        ['s', 2],
        ['e\u0301', 3],
      ],
    ],
    [
      'an emoji family stays one',
      'a👨‍👩‍👧b',
      [
        ['a', 0],
        ['👨‍👩‍👧', 1],
        ['b', 2],
      ],
    ],
  ])('%s', (_name, name, pieces) =>
    expect(namePieces(name).map((piece) => [piece.text, piece.index])).toEqual(pieces),
  );
});

describe('the name renderer', () => {
  it('splits an effect name into numbered characters with a screen-reader copy', () => {
    const { container } = render(() => (
      <StyledName
        name="Bo b"
        style={{ font: 'rounded', effect: 'gummy', color1: '#ef4444', color2: '#a855f7' }}
        animate="off"
      />
    ));
    const name = container.querySelector('[data-styled-name]') as HTMLElement;
    expect(name.className).toBe('name-fx name-font-rounded name-fx-gummy name-anim-off');
    expect(name.style.getPropertyValue('--n')).toBe('3');
    expect(name.style.getPropertyValue('--n1')).toBe('#ef4444');
    expect(
      [...name.querySelectorAll('.nch')].map((each) => [
        each.textContent,
        (each as HTMLElement).style.getPropertyValue('--i'),
      ]),
    ).toEqual([
      ['B', '0'],
      ['o', '1'],
      ['b', '2'],
    ]);
    expect(name.querySelector('.sr-only')?.textContent).toBe('Bo b');
    expect(name.querySelector('[aria-hidden="true"]')?.textContent).toBe('Bo b');
  });

  it('draws the plain name without a valid style and no spans for a font alone', () => {
    const { container } = render(() => (
      <>
        <StyledName name="Plain" style={{ font: 'nope' }} />
        <StyledName name="Font" style={{ font: 'retro', effect: 'neon' }} />
      </>
    ));
    const [plain, font] = container.children as unknown as HTMLElement[];
    expect(plain.outerHTML).toBe('<span>Plain</span>');
    expect(font.className).toBe('name-fx name-font-retro');
    expect(font.querySelector('.nch')).toBeNull();
    expect(font.textContent).toBe('Font');
  });

  it('makes the character spans anew on pointer enter and when the style changes', () => {
    const [style, setStyle] = createSignal<unknown>({ effect: 'pop', color1: '#ffffff' });
    const { container } = render(() => <StyledName name="Ed" style={style()} />);
    const first = () => container.querySelector('.nch');
    const before = first();
    fireEvent.pointerEnter(container.querySelector('[data-styled-name]')!);
    const entered = first();
    expect(entered).not.toBe(before);
    setStyle({ effect: 'toon', color1: '#ffffff' });
    expect(first()).not.toBe(entered);
    expect(container.querySelector('[data-styled-name]')!.className).toContain('name-fx-toon');
  });
});
