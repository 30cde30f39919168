// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callPosition, civilianPosition, playerPosition, qrrPosition } from './feedPositions';
import { createMapFeedDoor, fixOnMap } from './mapFeedDoor';

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => warn.mockRestore());

describe('positions of the map feed', () => {
  it.each([
    ['on the map', 100, 200, true],
    ['just past the edge', -20, 5400, true],
    ['far off the map', 1e12, 5, false],
    ['below zero beyond the margin', -5000, 5, false],
    ['without a y', 100, undefined, false],
  ])('a fix %s is taken: %s', (_, x, y, expected) => {
    expect(fixOnMap(x as number, y as number | undefined)).toBe(expected);
  });

  const player = (x: unknown, y: unknown) => ({ Player: 'P:1', Location: { LocationX: x, LocationY: y } });
  const call = (x: unknown, y: unknown) => ({ CallNumber: 1, Position: [x, y] });
  const civilian = (x: unknown, y: unknown) => ({ id: 'c', x, y });
  const qrr = (x: unknown, y: unknown) => ({ userId: 'u', x, y });
  it.each([
    ['players', player, playerPosition, { Player: 'NoLocation:2' }],
    ['calls', call, callPosition, { CallNumber: 2 }],
    ['civilians', civilian, civilianPosition, { id: 'nowhere' }],
    ['qrrs', qrr, qrrPosition, { userId: 'nowhere' }],
  ] as const)(
    'refuses %s whose position lies off the map and keeps those without one, told once while it lasts',
    (kind, at, positionOf, unplaced) => {
      const door = createMapFeedDoor();
      const kept = [at(10, 10), unplaced];
      const frame = [at(1e9, 0), ...kept, at(0, -1e9)];
      expect(door.admit(kind, frame, positionOf)).toEqual(kept);
      expect(door.admit(kind, frame, positionOf)).toEqual(kept);
      expect(warn).toHaveBeenCalledTimes(1);
      expect(warn.mock.calls[0][0]).toContain(`refused 2 ${kind} off the map`);
      door.admit(kind, kept, positionOf);
      door.admit(kind, frame, positionOf);
      expect(warn).toHaveBeenCalledTimes(2);
    },
  );

  it.each([
    ['a text', 'unavailable'],
    ['an object', { 0: {} }],
    ['a list holding a null', [{ CallNumber: 1 }, null]],
    ['a list holding a number', [7]],
  ])('calls a list corrupt when it is %s, and an absent one empty', (_, records) => {
    const door = createMapFeedDoor();
    expect(door.admit('calls', records, callPosition)).toBeNull();
    expect(door.admit('calls', undefined, callPosition)).toEqual([]);
  });
});
