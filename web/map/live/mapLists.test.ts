// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { lostSecondsLeft, mapCallsOf, mapPlayersOf, searchPlayers, shownLostSignals } from './mapLists';

const player = (id: string, location: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({
  Player: `Name ${id}:${id}`,
  Team: 'police',
  Location: location,
  ...extra,
});

describe('the live map lists', () => {
  it('keeps players with finite coordinates, taking LocationZ when LocationY is absent', () => {
    const players = mapPlayersOf(
      [
        player('a', { LocationX: 1, LocationY: 2 }),
        player('b', { LocationX: 3, LocationZ: 4 }),
        player('c', { LocationX: Number.NaN, LocationY: 2 }),
        player('d', { LocationX: '5', LocationY: 6 }),
        player('e', {}),
        { Player: 'nobody', Location: { LocationX: 1, LocationY: 1 } },
      ],
      { a: 'Profile A' },
    );
    expect(players.map(({ id, x, y, name }) => ({ id, x, y, name }))).toEqual([
      { id: 'a', x: 1, y: 2, name: 'Profile A' },
      { id: 'b', x: 3, y: 4, name: 'Name b' },
      { id: 'nobody', x: 1, y: 1, name: 'nobody' },
    ]);
    expect(players[0].color).toBe('#3b82f6');
  });

  it('marks only placed calls inside the age window, phone calls in white', () => {
    const filter = { teamOnly: false, team: null, nowS: 1000, maxAgeS: 180 };
    const calls = mapCallsOf(
      [
        { CallNumber: 1, Team: 'police', Position: [10, 20], StartedAt: 900 },
        { CallNumber: 2, Team: 'police', Position: [10, 20], StartedAt: 700 },
        { CallNumber: 3, Team: 'police', Position: ['x', 20] },
        { CallNumber: 4, Team: 'police', Position: [1, 2], Caller: 7 },
        { CallNumber: 5, Team: 'fire' },
        'no call',
      ],
      filter,
    );
    expect(calls.map((call) => [call.key, call.color])).toEqual([
      ['1', '#3b82f6'],
      ['4', '#ffffff'],
    ]);
    expect(
      mapCallsOf([{ CallNumber: 6, Team: 'fire', Position: [1, 1] }], {
        ...filter,
        teamOnly: true,
        team: 'police',
      }),
    ).toEqual([]);
  });

  it('shows a lost signal for 30 s with the seconds it has left', () => {
    const lost = [
      { id: 'a', name: 'A', team: 'police', x: 1, y: 1, at: 10_000 },
      { id: 'b', name: 'B', team: '', x: 1, y: 1, at: 0 },
    ];
    const shown = shownLostSignals(lost, 30_500);
    expect(shown.map((entry) => [entry.id, lostSecondsLeft(entry, 30_500)])).toEqual([['a', 10]]);
    // The entries themselves, so that a keyed view keeps its marks while the clock runs.
    expect(shown[0]).toBe(lost[0]);
  });

  it('finds up to 8 players by callsign, name or game id, letter case aside', () => {
    const many = Array.from({ length: 12 }, (_, i) =>
      player(`id${i}`, { LocationX: i, LocationY: i }, { Callsign: i === 3 ? '1-ADAM' : '' }),
    );
    const players = mapPlayersOf(many, {});
    expect(searchPlayers(players, 'name')).toHaveLength(8);
    expect(searchPlayers(players, 'adam').map((found) => found.id)).toEqual(['id3']);
    expect(searchPlayers(players, 'ID11').map((found) => found.id)).toEqual(['id11']);
    expect(searchPlayers(players, '  ')).toEqual([]);
  });
});
