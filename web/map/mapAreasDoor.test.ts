// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { adminAreas } from './fixtures/mapAreasFixture';
import { admitMapAreas } from './mapAreasDoor';

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => warn.mockRestore());

const square = [
  [0, 0],
  [10, 0],
  [10, 10],
];
const region = { id: 1, name: 'Puerto', corners: square };

describe('admitMapAreas', () => {
  it('takes well-formed lists whole and silently', () => {
    expect(admitMapAreas(structuredClone(adminAreas), 'test')).toEqual(adminAreas);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['null', null],
    ['zones that are no list', { regions: [], zones: {} }],
  ])('refuses %s', (_, value) => {
    expect(admitMapAreas(value, 'test')).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a null region', null],
    ['a region without a name', { id: 2, corners: square }],
    ['a region whose corners are no list', { ...region, id: 2, corners: 'square' }],
    ['a region with a corner off the map', { ...region, id: 2, corners: [...square, [1e9, 0]] }],
    ['a region with a corner at NaN', { ...region, id: 2, corners: [...square, [NaN, 0]] }],
    ['a region with a null corner', { ...region, id: 2, corners: [...square, null] }],
    ['a region with a corner of texts', { ...region, id: 2, corners: [...square, ['1', '0']] }],
    ['a region with a corner of three numbers', { ...region, id: 2, corners: [...square, [1, 2, 3]] }],
  ])('drops %s with one logged line', (_, broken) => {
    const admitted = admitMapAreas({ regions: [region, broken], zones: [{ ...region, label: 5 }] }, 'test');
    expect(admitted).toEqual({ regions: [region], zones: [] });
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
