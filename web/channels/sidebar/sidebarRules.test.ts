import { afterEach, describe, expect, it } from 'vitest';
import { flattenTree, readTree } from '../channelTree';
import { autoScrollSpeed, autoScrollStep } from './autoScroll';
import { readMoveEntries } from './moveEntries';
import { placeAtPoint } from './placement';
import { clampSidebarWidth, readSidebarWidth, SIDEBAR_WIDTH_KEY } from './sidebarWidth';
import {
  comparePlayers,
  compareOnline,
  connectedFor,
  readOnlineUser,
  readPlayer,
  type GamePlayer,
  type OnlineUser,
} from './userLists';
import { visibleRows } from './visibility';

afterEach(() => localStorage.clear());

describe('sidebar width', () => {
  it.each([
    // stored, window width, shown
    ['9999', 1280, 640],
    ['9999', 800, 480],
    ['100', 1280, 180],
    ['300', 1280, 300],
    [null, 1280, 256],
    ['wide', 1280, 256],
    ['9999', 1281, 641],
  ])('stored %s in a window %i px wide shows %i px', (stored, windowWidth, shown) => {
    if (stored !== null) localStorage.setItem(SIDEBAR_WIDTH_KEY, stored);
    expect(readSidebarWidth(windowWidth)).toBe(shown);
  });

  it('a narrower window clamps again', () => {
    expect(clampSidebarWidth(clampSidebarWidth(9999, 2000), 1000)).toBe(500);
  });
});

describe('visibility', () => {
  // Category p holds q (empty) and r (with a channel); category e is empty; t is a channel without a category.
  const items = flattenTree(
    readTree({
      categories: [
        { id: 'p', name: 'P', parentId: null, position: 0 },
        { id: 'q', name: 'Q', parentId: 'p', position: 0 },
        { id: 'r', name: 'R', parentId: 'p', position: 1 },
        { id: 'e', name: 'E', parentId: null, position: 1 },
      ],
      channels: [
        { id: 'c1', name: 'c1', categoryId: 'p', position: 0 },
        { id: 'c2', name: 'c2', categoryId: 'r', position: 0 },
        { id: 'c3', name: 'c3', categoryId: 'r', position: 1 },
        { id: 't', name: 't', categoryId: null, position: 0 },
      ],
    }),
  );
  const shown = (
    collapsed: Record<string, boolean>,
    canManageChannels: boolean,
    current: string | null = null,
  ) =>
    visibleRows({ items, collapsed, canManageChannels, currentChannelId: current }).map((row) =>
      row.kind === 'category'
        ? `#${row.item.id}${row.collapsed ? `(${row.directChannels})` : ''}`
        : row.item.id,
    );

  it.each([
    ['a manager sees every category', {}, true, null, ['t', '#p', 'c1', '#q', '#r', 'c2', 'c3', '#e']],
    ['without "Manage Channels" no empty categories', {}, false, null, ['t', '#p', 'c1', '#r', 'c2', 'c3']],
    ['a collapsed category hides what is below it', { p: true }, true, null, ['t', '#p(1)', '#e']],
    ['a collapsed subcategory counts its own channels', { r: true }, false, null, ['t', '#p', 'c1', '#r(2)']],
    [
      'the current channel shows inside a collapsed category',
      { r: true },
      false,
      'c3',
      ['t', '#p', 'c1', '#r(2)', 'c3'],
    ],
    ['and below a collapsed ancestor', { p: true }, true, 'c2', ['t', '#p(1)', 'c2', '#e']],
  ])('%s', (_, collapsed, canManage, current, expected) => {
    expect(shown(collapsed, canManage, current)).toEqual(expected);
  });

  it('a row that did not change is the same object after a change elsewhere', () => {
    const input = { items, collapsed: {}, canManageChannels: true, currentChannelId: null };
    const first = visibleRows(input);
    const next = visibleRows({ ...input, collapsed: { r: true } }, first);
    const same = next.map((row) => first.includes(row));
    expect(next.map((row) => row.item.id)).toEqual(['t', 'p', 'c1', 'q', 'r', 'e']);
    expect(same).toEqual([true, true, true, true, false, true]);
  });

  it('channels are as deep as their categories', () => {
    const depths = visibleRows({
      items,
      collapsed: {},
      canManageChannels: true,
      currentChannelId: null,
    }).flatMap((row) => (row.kind === 'channel' ? [[row.item.id, row.depth]] : []));
    expect(depths).toEqual([
      ['t', 0],
      ['c1', 1],
      ['c2', 2],
      ['c3', 2],
    ]);
  });
});

describe('placement at a point', () => {
  // Menu 200 × 100 in a window of 1000 × 600.
  it.each([
    ['fits below and right', 100, 100, 200, 100, { left: 100, top: 100 }],
    ['flips left near the right edge', 900, 100, 200, 100, { left: 700, top: 100 }],
    ['flips up near the bottom', 100, 550, 200, 100, { left: 100, top: 450 }],
    ['kept 8 px in when flipping left would leave the window', 150, 100, 300, 100, { left: 150, top: 100 }],
    ['never left of the margin', 5, 100, 2000, 100, { left: 8, top: 100 }],
    ['fits neither way: as low as it may go', 100, 300, 200, 400, { left: 100, top: 192 }],
    ['taller than the window: limited and at the margin', 100, 300, 200, 900, { left: 100, top: 8 }],
  ])('%s', (_, x, y, width, height, expected) => {
    expect(placeAtPoint(x, y, width, height, 1000, 600)).toEqual({ ...expected, maxHeight: 584 });
  });

  it('a window smaller than the margins leaves no height', () => {
    expect(placeAtPoint(0, 0, 10, 10, 10, 10).maxHeight).toBe(0);
  });
});

describe('auto-scroll', () => {
  it.each([
    [0, 16],
    [15, 12],
    [30, 8],
    [50, 3],
    [59, 3],
    [-20, 16],
  ])('%i px from the edge scrolls %i px a frame', (distance, speed) => {
    expect(autoScrollSpeed(distance)).toBe(speed);
  });

  const box = { left: 0, right: 200, top: 100, bottom: 700 };
  it.each([
    ['near the top scrolls up', 100, 110, 0, -13],
    ['near the bottom scrolls down', 100, 690, 0, 13],
    ['the middle does not scroll', 100, 400, 0, 0],
    ['beside the list within 60 px still scrolls', 250, 110, 0, -13],
    ['further aside does not', 261, 110, 0, 0],
    ['above the list a pointer drag does not', 100, 80, 0, 0],
    ['a native drag 20 px above scrolls at full speed', 100, 80, 40, -16],
    ['a native drag 41 px below does not', 100, 741, 40, 0],
  ])('%s', (_, x, y, outside, step) => {
    expect(autoScrollStep(x, y, box, outside)).toBe(step);
  });
});

describe('dragged members from outside', () => {
  const good = { userId: 'u1', fromChannel: 'c1', isLocal: false };
  it.each([
    ['one entry', JSON.stringify(good), [good]],
    [
      'a list',
      JSON.stringify([good, { ...good, userId: 'u2', fromChannel: null, isLocal: true }]),
      [good, { userId: 'u2', fromChannel: null, isLocal: true }],
    ],
    ['not JSON', 'u1', []],
    ['a number', '42', []],
    ['null', 'null', []],
    ['a numeric id', JSON.stringify({ ...good, userId: 7 }), []],
    ['an empty id', JSON.stringify({ ...good, userId: '' }), []],
    ['a missing channel', JSON.stringify({ userId: 'u1', isLocal: false }), []],
    ['a text flag', JSON.stringify({ ...good, isLocal: 'false' }), []],
    ['only the good entries of a mixed list', JSON.stringify([good, 'x', { userId: 'u3' }]), [good]],
  ])('%s', (_, text, entries) => {
    expect(readMoveEntries(text)).toEqual(entries);
  });
});

describe('the user lists', () => {
  it.each([
    [null, 0, '—'],
    [0, 59_999, '0m'],
    [0, 59 * 60_000, '59m'],
    [0, 60 * 60_000, '1h 0m'],
    [0, 125 * 60_000 + 30_000, '2h 5m'],
    [1000, 0, '0m'],
  ])('connected since %s at %i: %s', (since, now, text) => {
    expect(connectedFor(since, now)).toBe(text);
  });

  it('sorts players police, sheriff, fire, dot, civilian, then other teams, then by name', () => {
    const players = [
      ['Zed:1', 'Civilian'],
      ['Amy:2', 'Mafia'],
      ['Bo:3', 'DOT'],
      ['Cy:4', 'police'],
      ['Al:5', 'Fire'],
      ['Di:6', 'SHERIFF'],
      ['Ab:7', 'Police'],
      ['Ed:8', undefined],
    ].map(([Player, Team]) => readPlayer({ Player, Team }) as GamePlayer);
    expect(players.sort(comparePlayers).map((player) => player.name)).toEqual([
      'Ab',
      'Cy',
      'Di',
      'Al',
      'Bo',
      'Zed',
      'Amy',
      'Ed',
    ]);
  });

  it('a player with missing or odd fields shows them as missing', () => {
    expect(
      readPlayer({ Player: 'Ana:12', WantedStars: 'lots', Location: { StreetName: 'Main St' } }),
    ).toEqual({
      key: 'Ana:12',
      name: 'Ana',
      team: null,
      callsign: null,
      permission: null,
      wanted: null,
      location: 'Main St',
    });
    expect(readPlayer({ Team: 'police' })).toBeNull();
  });

  it('reads client badges and sorts members in a channel first, by channel then name', () => {
    const users = [
      { userId: 'a', name: 'Zoe', channelId: null, platforms: ['web'] },
      {
        userId: 'b',
        name: 'Yan',
        channelId: 'c2',
        clients: [{ platform: 'desktop', version: '1.2' }, { platform: 'mobile' }],
      },
      { userId: 'c', name: 'Xia', channelId: 'c1', clients: [{ platform: 'tv', version: 3 }] },
      { userId: 'd', name: 'Abe', channelId: 'c2' },
    ].map((record) => readOnlineUser(record) as OnlineUser);
    const names: Record<string, string> = { c1: 'Alpha', c2: 'Bravo' };
    users.sort(compareOnline((id) => (id ? names[id] : '')));
    expect(users.map((user) => [user.name, user.clients])).toEqual([
      ['Xia', ['tv']],
      ['Abe', []],
      ['Yan', ['PC v1.2', 'Móvil']],
      ['Zoe', ['Web']],
    ]);
  });
});
