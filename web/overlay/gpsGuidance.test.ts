// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { METRES_PER_PX } from '../map/roadNetwork';
import {
  createRouteMeasure,
  drawsConnector,
  isOverLimit,
  nextAndThen,
  routeLimitAt,
  searchPlaces,
  showsLanes,
  type PanelManeuver,
} from './gpsGuidance';

const route = {
  id: 1,
  points: [
    [0, 0],
    [100, 0],
    [100, 100],
    [300, 100],
  ] as [number, number][],
  limits: [50, 60, 80, 30],
};

describe('the speed limit', () => {
  it.each([
    [56, 50, true],
    [55, 50, false],
    [200, null, false],
  ])('%s km/h under %s is over it: %s', (speed, limit, over) => {
    expect(isOverLimit(speed, limit)).toBe(over);
  });

  it('reads the limit of the route segment at the position', () => {
    const measured = createRouteMeasure()(route)!;
    expect([0, 99.9, 100, 199.9, 200, 399].map((along) => routeLimitAt(measured, along))).toEqual([
      50, 50, 60, 60, 80, 80,
    ]);
    const unmatched = createRouteMeasure()({ ...route, limits: [50] })!;
    expect(routeLimitAt(unmatched, 10)).toBeNull();
  });
});

describe('the route measure', () => {
  it('keeps the cumulative distances only while the route id is unchanged', () => {
    const measure = createRouteMeasure();
    const first = measure(route)!;
    expect(first.shape.cum).toEqual([0, 100, 200, 400]);
    const resent = measure({ ...route, points: [...route.points] })!;
    expect(resent.shape).toBe(first.shape);
    const next = measure({
      ...route,
      id: 2,
      points: [
        [0, 0],
        [0, 50],
      ],
    })!;
    expect(next.shape.cum).toEqual([0, 50]);
    expect(measure(null)).toBeNull();
    expect(measure(route)!.shape).not.toBe(first.shape);
  });
});

describe('the destination connector', () => {
  it.each([
    [7, false],
    [7.99, false],
    [8, true],
    [null, false],
  ])('a destination %s m off the road draws one: %s', (metres, drawn) => {
    expect(drawsConnector(metres)).toBe(drawn);
  });
});

const m = (type: PanelManeuver['type'], at: number, extra: Partial<PanelManeuver> = {}): PanelManeuver => ({
  type,
  at,
  ...extra,
});

describe('next and then', () => {
  const within = 150 / METRES_PER_PX;
  const lanes = [{ turns: ['left' as const], use: true }];
  const maneuvers = [
    m('left', 100),
    m('right', 100 + within - 1, { lanes }),
    m('uturn', 2000),
    m('arrive', 2000 + within + 1),
  ];

  it.each([
    ['before the first', 0, 'left', 'right'],
    ['just over 3 px short of the first', 96.9, 'left', 'right'],
    ['3 px short of the first', 97, 'right', null],
    ['before a far one', 1000, 'uturn', null],
  ])('%s', (_, along, next, then) => {
    const found = nextAndThen(maneuvers, along)!;
    expect(found.next.type).toBe(next);
    expect(found.then?.type ?? null).toBe(then);
  });

  it('gives the next distance in metres and nothing once every manoeuvre is passed', () => {
    expect(nextAndThen(maneuvers, 50)!.next.distanceM).toBeCloseTo(50 * METRES_PER_PX, 9);
    expect(nextAndThen(maneuvers, 5000)).toBeNull();
  });

  it.each([
    [800, true],
    [801, false],
  ])('shows lanes %s m ahead: %s', (metres, shown) => {
    expect(showsLanes({ distanceM: metres, lanes })).toBe(shown);
    expect(showsLanes({ distanceM: 10, lanes: [] })).toBe(false);
  });
});

describe('the destination search', () => {
  const places = [
    { name: 'Hospital Central', x: 1000, y: 0 },
    { name: 'Comisaría Norte', x: 500, y: 0 },
    { name: 'Comisaria Sur', x: 500, y: 0 },
    { name: 'Comisaría Este', x: 100, y: 0 },
  ];

  it('matches without accents or case, nearest first and then by name', () => {
    expect(searchPlaces(places, 'COMISARIA', [0, 0]).map((place) => place.name)).toEqual([
      'Comisaría Este',
      'Comisaría Norte',
      'Comisaria Sur',
    ]);
    expect(searchPlaces(places, 'comisaría sur', null).map((place) => place.name)).toEqual(['Comisaria Sur']);
    expect(searchPlaces(places, '', null)).toHaveLength(4);
  });
});
