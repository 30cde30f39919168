// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { NAME_COLOR_PAIRS } from '../../channels/profile/nameStyle';
import {
  applyPatch,
  effectPatch,
  nameColourPatch,
  pickedColour,
  readControls,
  surprisePatch,
  tileColours,
} from './styleControls';

const [first, second] = NAME_COLOR_PAIRS[0];

describe('choosing an effect', () => {
  it.each([
    [
      'neon without colours brings the first preset pair',
      'neon',
      {},
      { nameEffect: 'neon', nameColor1: first, nameColor2: second },
    ],
    ['neon keeps colours already chosen', 'neon', { color1: '#ef4444' }, { nameEffect: 'neon' }],
    ['prism needs no colours', 'prism', {}, { nameEffect: 'prism' }],
    ['solid is stored as none', 'solid', { effect: 'pop' }, { nameEffect: null }],
  ] as const)('%s', (_case, effect, name, patch) => expect(effectPatch(effect, name)).toEqual(patch));

  it('keeps the stored colours through prism, so another effect shows them again', () => {
    const held = readControls({ name: { effect: 'gradient', color1: '#ef4444', color2: '#a855f7' } });
    const prism = applyPatch(held, effectPatch('prism', held.name));
    const back = applyPatch(prism, effectPatch('pop', prism.name));
    expect(back.name).toEqual({ effect: 'pop', color1: '#ef4444', color2: '#a855f7' });
  });
});

describe('colours', () => {
  it.each([
    ['#AbCdEf', '#abcdef'],
    ['#abc', null],
    ['red', null],
    ['#ffffff;x', null],
  ])('a picked %s is stored as %s', (picked, stored) => expect(pickedColour(picked)).toBe(stored));

  it('counts a stored colour of another form as missing', () => {
    expect(
      readControls({ primaryColor: 'blue', accentColor: '#22C55E', name: { color1: 'url(x)' } }),
    ).toEqual({
      primaryColor: undefined,
      accentColor: '#22C55E',
      name: {},
    });
  });

  it.each([
    ['the first field sends the second as it is', 1, {}, { nameColor1: '#111111', nameColor2: null }],
    [
      'the second field sends an empty first as white',
      2,
      {},
      { nameColor1: '#ffffff', nameColor2: '#111111' },
    ],
    [
      'the second field keeps a set first',
      2,
      { color1: '#222222' },
      { nameColor1: '#222222', nameColor2: '#111111' },
    ],
  ] as const)('%s', (_case, which, name, patch) =>
    expect(nameColourPatch(which, '#111111', name)).toEqual(patch),
  );

  it('draws the effect tiles in the first colour for both when only it is set', () => {
    expect(tileColours({})).toEqual([first, second]);
    expect(tileColours({ color1: '#222222' })).toEqual(['#222222', '#222222']);
  });
});

it('stores all four name fields for a surprise, "solid" as none', () => {
  // The default font, "solid" and the first pair.
  expect(surprisePatch(() => 0)).toEqual({
    nameFont: null,
    nameEffect: null,
    nameColor1: first,
    nameColor2: second,
  });
});
