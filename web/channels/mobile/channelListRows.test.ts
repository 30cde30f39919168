// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { flattenTree, readTree } from '../channelTree';
import { mobileChannelRows, type MobileChannelRowsInput } from './channelListRows';

// Police (Patrol, Dispatch) > Units (Alpha); Empty > Nested empty; Fire (Engine); Lobby outside any category.
const items = flattenTree(
  readTree({
    categories: [
      { id: 'police', name: 'Police', parentId: null, position: 0 },
      { id: 'units', name: 'Units', parentId: 'police', position: 0 },
      { id: 'empty', name: 'Empty', parentId: null, position: 1 },
      { id: 'nested', name: 'Nested empty', parentId: 'empty', position: 0 },
      { id: 'fire', name: 'Fire', parentId: null, position: 2 },
    ],
    channels: [
      { id: 'lobby', name: 'Lobby', categoryId: null, position: 0 },
      { id: 'patrol', name: 'Patrol', categoryId: 'police', position: 0 },
      { id: 'dispatch', name: 'Dispatch', categoryId: 'police', position: 1 },
      { id: 'alpha', name: 'Alpha', categoryId: 'units', position: 0 },
      { id: 'engine', name: 'Engine', categoryId: 'fire', position: 0 },
    ],
  }),
);

const present: Record<string, string[]> = { engine: ['Maria Lopez'], alpha: ['Juan'] };

const rowsFor = (input: Partial<MobileChannelRowsInput>) =>
  mobileChannelRows({
    items,
    collapsed: new Set(),
    canManageChannels: false,
    search: '',
    memberNames: (id) => present[id] ?? [],
    ...input,
  }).map((row) => (row.kind === 'category' ? `#${row.item.id}` : `${row.item.id}@${row.depth}`));

describe('mobileChannelRows', () => {
  it.each<[string, Partial<MobileChannelRowsInput>, string[]]>([
    [
      'empty categories hidden without Manage Channels',
      {},
      ['lobby@0', '#police', 'patrol@1', 'dispatch@1', '#units', 'alpha@2', '#fire', 'engine@1'],
    ],
    [
      'empty categories shown with Manage Channels',
      { canManageChannels: true },
      [
        'lobby@0',
        '#police',
        'patrol@1',
        'dispatch@1',
        '#units',
        'alpha@2',
        '#empty',
        '#nested',
        '#fire',
        'engine@1',
      ],
    ],
    [
      'a collapsed category hides everything below it, subcategories too',
      { collapsed: new Set(['police']) },
      ['lobby@0', '#police', '#fire', 'engine@1'],
    ],
    [
      'a collapsed subcategory hides only its own channels',
      { collapsed: new Set(['units']) },
      ['lobby@0', '#police', 'patrol@1', 'dispatch@1', '#units', '#fire', 'engine@1'],
    ],
    ['a member name finds their channel, without headers', { search: 'maria' }, ['engine@1']],
    ['a channel name matches in any case', { search: 'TRO' }, ['patrol@1']],
    [
      'searching ignores collapsing',
      { search: 'pa', collapsed: new Set(['police', 'units']) },
      ['patrol@1', 'dispatch@1'],
    ],
    [
      'white space alone is no search',
      { search: '   ', collapsed: new Set(['police', 'fire']) },
      ['lobby@0', '#police', '#fire'],
    ],
  ])('%s', (_, input, expected) => {
    expect(rowsFor(input)).toEqual(expected);
  });
});
