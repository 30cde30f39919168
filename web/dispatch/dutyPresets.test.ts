import { afterEach, describe, expect, it } from 'vitest';
import type { TextStore } from '../foundation/textStore';
import { createDutyPresets } from './dutyPresets';

const KEY = 'tolvo-duty-presets';
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null');
const labels = (store: ReturnType<typeof createDutyPresets>) => store.presets().map((preset) => preset.label);

afterEach(() => localStorage.clear());

describe('loading the stored list', () => {
  it.each([
    [
      'a blank label',
      [
        { id: 'a', label: '  ' },
        { id: 'b', label: 'Busy' },
      ],
      [{ id: 'b', label: 'Busy' }],
    ],
    ['a label that is not text', [{ id: 'a', label: 7 }], []],
    [
      'an entry that is not a record',
      ['Busy', null, { id: 'b', label: 'Busy' }],
      [{ id: 'b', label: 'Busy' }],
    ],
    [
      'empty and mistyped details',
      [{ id: 'a', label: 'Stop', plate: '', vehicle: 3, notes: 'Main St' }],
      [{ id: 'a', label: 'Stop', notes: 'Main St' }],
    ],
    ['a value that is not a list', { id: 'a', label: 'Stop' }, []],
  ])('drops or trims %s', (_, value, expected) => {
    localStorage.setItem(KEY, JSON.stringify(value));
    expect(createDutyPresets().presets()).toEqual(expected);
  });

  it('gives an entry without id a new one and keeps it on the next load', () => {
    localStorage.setItem(KEY, JSON.stringify([{ label: 'Stop' }, { id: '', label: 'Busy' }]));
    const ids = createDutyPresets()
      .presets()
      .map((preset) => preset.id);
    for (const id of ids) expect(id).toMatch(/^duty-[0-9a-z]+-[0-9a-z]{5}$/);
    expect(new Set(ids).size).toBe(2);
    expect(
      createDutyPresets()
        .presets()
        .map((preset) => preset.id),
    ).toEqual(ids);
  });

  it('reads text that is not JSON as an empty list', () => {
    localStorage.setItem(KEY, '[{');
    expect(createDutyPresets().presets()).toEqual([]);
  });
});

describe('editing', () => {
  it('adds with a new id, leaving blank labels out, and stores the list', () => {
    const store = createDutyPresets();
    const added = store.addPreset({ label: 'Stop', plate: 'AB-12' });
    expect(added).toEqual({ id: expect.stringMatching(/^duty-/), label: 'Stop', plate: 'AB-12' });
    expect(store.addPreset({ label: '   ' })).toBeNull();
    expect(store.findPreset(added!.id)).toEqual(added);
    expect(stored()).toEqual([added]);
  });

  it.each([
    ['the first up', 0, -1, ['A', 'B', 'C']],
    ['the last down', 2, 1, ['A', 'B', 'C']],
    ['the first down', 0, 1, ['B', 'A', 'C']],
    ['the last up', 2, -1, ['A', 'C', 'B']],
  ] as const)('moving %s', (_, index, step, expected) => {
    const store = createDutyPresets();
    for (const label of ['A', 'B', 'C']) store.addPreset({ label });
    store.movePreset(store.presets()[index].id, step);
    expect(labels(store)).toEqual(expected);
    expect(stored().map((preset: { label: string }) => preset.label)).toEqual(expected);
  });

  it('deletes by id', () => {
    const store = createDutyPresets();
    const a = store.addPreset({ label: 'A' })!;
    store.addPreset({ label: 'B' });
    store.deletePreset(a.id);
    expect(labels(store)).toEqual(['B']);
    expect(store.findPreset(a.id)).toBeUndefined();
  });
});

describe('the defaults', () => {
  it.each([
    ['English', ['Traffic stop', 'Busy']],
    ['Spanish', ['Control de tráfico', 'Ocupado']],
  ])('in %s are seeded once and do not come back after being deleted', (_, defaults) => {
    const store = createDutyPresets();
    store.seedPresets(defaults);
    store.seedPresets(defaults);
    expect(labels(store)).toEqual(defaults);
    for (const preset of store.presets()) store.deletePreset(preset.id);
    store.seedPresets(defaults);
    expect(labels(store)).toEqual([]);
    const reloaded = createDutyPresets();
    reloaded.seedPresets(defaults);
    expect(labels(reloaded)).toEqual([]);
  });

  it('are not added to a list the member already has, nor later', () => {
    localStorage.setItem(KEY, JSON.stringify([{ id: 'a', label: 'Patrol' }]));
    const store = createDutyPresets();
    store.seedPresets(['Traffic stop', '  ']);
    for (const preset of store.presets()) store.deletePreset(preset.id);
    createDutyPresets().seedPresets(['Traffic stop']);
    expect(createDutyPresets().presets()).toEqual([]);
  });
});

it('keeps working from memory when storage refuses reads and writes', () => {
  const broken: TextStore = {
    read: () => null,
    write: () => undefined,
  };
  const store = createDutyPresets(broken);
  store.seedPresets(['Traffic stop']);
  store.seedPresets(['Traffic stop']);
  store.addPreset({ label: 'Busy' });
  expect(labels(store)).toEqual(['Traffic stop', 'Busy']);
});
