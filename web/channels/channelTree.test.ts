// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  applyReorder,
  channelChangeBody,
  colourValue,
  flattenTree,
  moveToPlace,
  planReorder,
  readTree,
  userLimitOf,
  withoutCategory,
  type ChannelTree,
} from './channelTree';

// A small tree: categories a (with the subcategory a1) and b, channels in each and one without a category.
const cat = (id: string, parentId: string | null, position: number) => ({
  id,
  name: id.toUpperCase(),
  parentId,
  position,
});
const ch = (id: string, categoryId: string | null, position: number) => ({
  id,
  name: id,
  categoryId,
  position,
});
const tree = (categories: object[], channels: object[]): ChannelTree => readTree({ categories, channels });
const base = () =>
  tree(
    [cat('b', null, 1), cat('a', null, 0), cat('a1', 'a', 0)],
    [ch('x', 'a', 1), ch('w', 'a', 0), ch('y', 'b', 0), ch('z', 'a1', 0), ch('top', null, 0)],
  );
const order = (t: ChannelTree) =>
  flattenTree(t).map((item) => (item.type === 'separator' ? `#${item.id}@${item.depth}` : item.id));

describe('flattenTree', () => {
  it.each([
    ['the base tree', base(), ['top', '#a@0', 'w', 'x', '#a1@1', 'z', '#b@0', 'y']],
    [
      'a channel of an unknown category is not listed',
      tree([cat('a', null, 0)], [ch('c', 'a', 0), ch('lost', 'nowhere', 0)]),
      ['#a@0', 'c'],
    ],
    [
      'an orphan category and its channels are not listed',
      tree([cat('a', null, 0), cat('o', 'gone', 0), cat('o1', 'o', 0)], [ch('c', 'o', 0), ch('d', 'o1', 0)]),
      ['#a@0'],
    ],
    [
      'a parent cycle repeats nothing and hides only the cycle',
      tree([cat('a', null, 0), cat('p', 'q', 0), cat('q', 'p', 0)], [ch('c', 'p', 0), ch('k', 'a', 0)]),
      ['#a@0', 'k'],
    ],
    [
      'a category that is its own parent is left out',
      tree([cat('self', 'self', 0), cat('a', null, 1)], []),
      ['#a@0'],
    ],
    [
      'bad entries are skipped, the rest stays',
      readTree({ categories: [null, 5, { name: 'no id' }], channels: [ch('c', null, 0), 'x'] }),
      ['c'],
    ],
    ['an answer that is not a tree is empty', readTree('oops'), []],
  ])('%s', (_, input, expected) => {
    expect(order(input)).toEqual(expected);
  });

  it('converts colours: 0 or a colour that is not an integer is the default', () => {
    const items = flattenTree(
      readTree({
        categories: [{ ...cat('a', null, 0), color: 0x3366ff }],
        channels: [
          { ...ch('zero', 'a', 0), color: 0 },
          { ...ch('text', 'a', 1), color: '#ff0000' },
          { ...ch('fraction', 'a', 2), color: 1.5 },
          { ...ch('red', 'a', 3), color: 0xff0000 },
        ],
      }),
    );
    expect(items.map((item) => item.color)).toEqual(['#3366ff', null, null, null, '#ff0000']);
  });

  it('reads missing member flags as false but a missing canConnect as open, and keeps users empty', () => {
    const [item, closed] = flattenTree(
      tree(
        [],
        [
          { ...ch('c', null, 0), userLimit: 'many' },
          { ...ch('d', null, 1), canConnect: false },
        ],
      ),
    );
    expect(closed).toMatchObject({ id: 'd', canConnect: false });
    expect(item).toMatchObject({
      type: 'channel',
      users: [],
      userLimit: 0,
      canConnect: true,
      locked: false,
      canSetStatusAway: false,
      canMoveTo: false,
      systemMessage: null,
    });
  });

  it('keeps the objects of unchanged rows and replaces changed ones', () => {
    const first = flattenTree(base());
    const renamed = base();
    renamed.channels = renamed.channels.map((channel) =>
      channel.id === 'x' ? { ...channel, name: 'X!' } : channel,
    );
    const second = flattenTree(renamed, first);
    second.forEach((item, index) => {
      if (item.id === 'x') expect(item).not.toBe(first[index]);
      else expect(item).toBe(first[index]);
    });
    // A category moved under another keeps its channels' rows but gets a row of its own at the new depth.
    const moved = base();
    moved.categories = moved.categories.map((category) =>
      category.id === 'b' ? { ...category, parentId: 'a1' } : category,
    );
    const third = flattenTree(moved, first);
    const before = new Map(first.map((item) => [item.type + item.id, item]));
    expect(third.find((item) => item.id === 'y')).toBe(before.get('channely'));
    expect(third.find((item) => item.id === 'b')).not.toBe(before.get('separatorb'));
  });
});

describe('moveToPlace', () => {
  it.each([
    [['a', 'b', 'c'], 'c', 'a', ['c', 'a', 'b']],
    [['a', 'b', 'c'], 'a', 'c', ['b', 'c', 'a']],
    [['a', 'b'], 'new', 'b', ['a', 'new', 'b']],
    [['a', 'b'], 'a', 'missing', ['a', 'b']],
  ])('%j: %s to %s', (ids, dragged, target, expected) => {
    expect(moveToPlace(ids, dragged, target)).toEqual(expected);
  });
});

describe('planReorder', () => {
  it.each([
    [
      'a channel dropped on a category goes first',
      'top',
      'b',
      { kind: 'channels', categoryId: 'b', orderedIds: ['top', 'y'] },
    ],
    ['a channel already first in the category stays', 'w', 'a', null],
    [
      'a later channel of the category moves first',
      'x',
      'a',
      { kind: 'channels', categoryId: 'a', orderedIds: ['x', 'w'] },
    ],
    [
      'a channel dropped on another takes its place',
      'x',
      'w',
      { kind: 'channels', categoryId: 'a', orderedIds: ['x', 'w'] },
    ],
    [
      'a channel dropped on a channel of another category moves there',
      'y',
      'x',
      { kind: 'channels', categoryId: 'a', orderedIds: ['w', 'y', 'x'] },
    ],
    ['a channel dropped on itself does nothing', 'x', 'x', null],
    [
      'a channel dropped on an uncategorized one leaves its category',
      'z',
      'top',
      { kind: 'channels', categoryId: null, orderedIds: ['z', 'top'] },
    ],
    [
      'a category dropped on a sibling takes its place',
      'b',
      'a',
      { kind: 'categories', parentId: null, orderedIds: ['b', 'a'] },
    ],
    ['a category dropped on its own subcategory does nothing', 'a', 'a1', null],
    ['a category dropped on itself does nothing', 'a', 'a', null],
    [
      'a category dropped on a category of another parent moves beside it',
      'b',
      'a1',
      { kind: 'categories', parentId: 'a', orderedIds: ['b', 'a1'] },
    ],
    ['a category dropped on a channel does nothing', 'a', 'x', null],
    ['an unknown dragged id does nothing', 'ghost', 'a', null],
  ])('%s', (_, dragged, target, expected) => {
    expect(planReorder(base(), dragged, target)).toEqual(expected);
  });

  it('applies a plan as parent or category and index positions', () => {
    const moved = applyReorder(base(), { kind: 'channels', categoryId: 'b', orderedIds: ['top', 'y'] });
    expect(order(moved)).toEqual(['#a@0', 'w', 'x', '#a1@1', 'z', '#b@0', 'top', 'y']);
    const nested = applyReorder(base(), { kind: 'categories', parentId: 'a', orderedIds: ['b', 'a1'] });
    expect(order(nested)).toEqual(['top', '#a@0', 'w', 'x', '#b@1', 'y', '#a1@1', 'z']);
  });
});

describe('changes', () => {
  it('deleting a category moves its channels to the top and its subcategories to the top level', () => {
    // Positions are kept, so the moved channels sort among the uncategorized ones (equal positions keep
    // the service's order).
    expect(order(withoutCategory(base(), 'a'))).toEqual(['w', 'top', 'x', '#a1@0', 'z', '#b@0', 'y']);
  });

  it('sends only the given fields, with the colour as an integer and a reset as 0', () => {
    expect(channelChangeBody({ name: 'N', color: '#00ff10' })).toEqual({ name: 'N', color: 0x00ff10 });
    expect(channelChangeBody({ color: null, systemMessage: null })).toEqual({
      color: 0,
      systemMessage: null,
    });
    expect(channelChangeBody({})).toEqual({});
  });

  it.each([
    ['#9ca3af', 0x9ca3af],
    ['', 0],
    [null, 0],
    ['#zzzzzz', 0],
  ])('colour %j is %d', (text, value) => expect(colourValue(text)).toBe(value));

  it.each([
    ['12', 12],
    ['abc', 0],
    ['', 0],
    ['150', 99],
    ['-3', 0],
    [7.8, 7],
  ])('user limit %j is %d', (input, limit) => expect(userLimitOf(input)).toBe(limit));
});
