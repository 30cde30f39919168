// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { GpsVoicePrompter, type PrompterInput } from './gpsVoicePrompter';
import type { NextStep } from './routeProgress';

const rightTurn: NextStep = {
  type: 'right',
  distanceM: 0,
  road: 'Main St',
  lanes: [
    { turns: ['left', 'straight'], use: false },
    { turns: ['right'], use: true },
  ],
};

const input = (fields: Partial<PrompterInput>): PrompterInput => ({
  status: 'active',
  routeId: 1,
  along: 0,
  next: null,
  speedKmh: 50,
  notice: null,
  offer: null,
  ahead: null,
  now: 0,
  ...fields,
});

/** Drives towards `next` from `fromM` in steps of 0.2 m and notes where each phrase is said. */
function approach(next: NextStep, fromM: number, speedKmh: number, prompter = new GpsVoicePrompter()) {
  const said: { atM: number; phrases: string[] }[] = [];
  for (let tenths = fromM * 5; tenths >= 0; tenths--) {
    const distanceM = tenths / 5;
    const phrases = prompter.update(input({ next: { ...next, distanceM }, speedKmh }));
    if (phrases.length) said.push({ atM: distanceM, phrases });
  }
  return said;
}

describe('GpsVoicePrompter', () => {
  it('announces a right turn at 50 km/h in the far window, at 125 m and at 48.6 m', () => {
    const said = approach(rightTurn, 1200, 50);
    expect(said).toEqual([
      { atM: 1100, phrases: ['turn.1000.right.'] },
      { atM: 125, phrases: ['turn.100.right.', 'road:Main St', 'lane.right'] },
      { atM: 48.6, phrases: ['turn.0.right.'] },
    ]);
  });

  it('keeps the floors at low speed: 110 m and 30 m', () => {
    const said = approach({ type: 'left', distanceM: 0 }, 200, 10);
    expect(said).toEqual([
      { atM: 110, phrases: ['turn.100.left.'] },
      { atM: 30, phrases: ['turn.0.left.'] },
    ]);
  });

  it.each([
    ['a light with two before it', { light: true, passes: [100, 200] }, 0, 'turn.100.right.light3'],
    ['a light with one before it', { light: true, passes: [100, 200] }, 150, 'turn.100.right.light2'],
    ['the next light', { light: true, passes: [100, 200] }, 250, 'turn.100.right.light'],
    ['a stop with one before it', { stop: true, passes: [100] }, 0, 'turn.100.right.stop2'],
    ['a stop with four before it', { stop: true, passes: [10, 20, 30, 40] }, 0, 'turn.100.right.stop3'],
  ] as const)('names %s by its ordinal', (_, control, along, phrase) => {
    const prompter = new GpsVoicePrompter();
    const next: NextStep = { type: 'right', distanceM: 100, ...control, passes: [...control.passes] };
    expect(prompter.update(input({ next, along }))).toEqual([phrase]);
  });

  it.each([
    [3, 'rb.500.3'],
    [9, 'rb.500.6'],
    [undefined, 'rb.500.1'],
  ])('announces roundabout exit %s as %s', (exit, phrase) => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ next: { type: 'roundabout', exit, distanceM: 520 } }))).toEqual([phrase]);
  });

  it('starts over for a new step', () => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ next: { type: 'left', distanceM: 40 } }))).toEqual(['turn.0.left.']);
    expect(prompter.update(input({ next: { type: 'left', distanceM: 20 } }))).toEqual([]);
    expect(prompter.update(input({ next: { type: 'right', distanceM: 600 } }))).toEqual(['turn.500.right.']);
  });

  it('says "arrive.soon" once within 165 m', () => {
    const said = approach({ type: 'arrive', distanceM: 0 }, 400, 50);
    expect(said).toEqual([{ atM: 165, phrases: ['arrive.soon'] }]);
  });

  it('says "arrive.soon" again on the approach of a new route, as after a wrong turn just short of arrival', () => {
    const prompter = new GpsVoicePrompter();
    const arriving = (routeId: number, distanceM: number) =>
      prompter.update(input({ routeId, next: { type: 'arrive', distanceM }, now: routeId * 30_000 }));
    expect(arriving(1, 150)).toEqual(['arrive.soon']);
    expect(arriving(1, 120)).toEqual([]);
    expect(arriving(2, 700)).toEqual(['recalculating']);
    expect(arriving(2, 160)).toEqual(['arrive.soon']);
    expect(arriving(2, 100)).toEqual([]);
  });

  it('says "arrive.now" once on arrival, and again only after going idle', () => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ status: 'arrived' }))).toEqual(['arrive.now']);
    expect(prompter.update(input({ status: 'arrived' }))).toEqual([]);
    expect(prompter.update(input({ status: 'idle' }))).toEqual([]);
    expect(prompter.update(input({ status: 'arrived' }))).toEqual(['arrive.now']);
  });

  it('says "recalculating" for a notice-free re-route at most every 20 s', () => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ routeId: 1, now: 0 }))).toEqual([]);
    expect(prompter.update(input({ routeId: 2, now: 1_000 }))).toEqual(['recalculating']);
    expect(prompter.update(input({ routeId: 3, now: 11_000 }))).toEqual([]);
    expect(prompter.update(input({ routeId: 4, now: 21_000 }))).toEqual(['recalculating']);
    expect(prompter.update(input({ routeId: null, now: 50_000 }))).toEqual([]);
    expect(prompter.update(input({ routeId: 5, now: 60_000 }))).toEqual([]);
  });

  it('lets a notice speak for the re-route it comes with', () => {
    const prompter = new GpsVoicePrompter();
    prompter.update(input({ routeId: 1 }));
    const notice = { id: 1, type: 'rerouted' as const, kind: 'closure' };
    expect(prompter.update(input({ routeId: 2, now: 30_000, notice }))).toEqual(['rerouted.closure']);
    expect(prompter.update(input({ routeId: 2, now: 31_000, notice }))).toEqual([]);
  });

  it.each([
    [{ type: 'rerouted', kind: 'tree' }, ['rerouted.tree']],
    [{ type: 'rerouted' }, ['route.changed']],
    [{ type: 'no-way-round', kind: 'closure' }, ['noway.closure']],
    [{ type: 'no-way-round' }, []],
    [{ type: 'road-open' }, ['route.changed']],
  ] as const)('says notice %j as %j', (fields, phrases) => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ notice: { id: 7, ...fields } }))).toEqual(phrases);
  });

  it('says an offer once per expiry', () => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ offer: { expiresAt: 30_000, kind: 'works' } }))).toEqual(['offer.works']);
    expect(prompter.update(input({ offer: { expiresAt: 30_000, kind: 'works' } }))).toEqual([]);
    expect(prompter.update(input({ offer: { expiresAt: 60_000 } }))).toEqual(['road.open']);
  });

  it('announces each alert ahead once within 350 m', () => {
    const prompter = new GpsVoicePrompter();
    const ahead = (id: string, distanceM: number) => input({ ahead: { id, kind: 'oil', distanceM } });
    expect(prompter.update(ahead('a', 400))).toEqual([]);
    expect(prompter.update(ahead('a', 350))).toEqual(['ahead.oil']);
    expect(prompter.update(ahead('a', 200))).toEqual([]);
    expect(prompter.update(ahead('b', 100))).toEqual(['ahead.oil']);
  });

  it('speaks of manoeuvres only while active', () => {
    const prompter = new GpsVoicePrompter();
    expect(prompter.update(input({ status: 'routing', next: { ...rightTurn, distanceM: 40 } }))).toEqual([]);
    expect(prompter.update(input({ status: 'active', next: { ...rightTurn, distanceM: 40 } }))).toEqual([
      'turn.0.right.',
    ]);
  });
});
