// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import type { MapArea, MapRegion } from '../mapAreas';
import {
  areaChanges,
  canSaveArea,
  draftOf,
  failureText,
  saveFailureText,
  type AreaDraft,
} from './areaChanges';

const zone: MapArea = {
  id: 7,
  name: 'Hospital',
  label: 'Pillbox',
  team: 'Fire',
  color: '#D10202',
  text: 'Entras al hospital',
  exitText: 'Sales del hospital',
  audioEntrance: 'hospital_in.wav',
  audioExit: 'hospital_out.wav',
  corners: [],
};
const region: MapRegion = { id: 3, name: 'Puerto', corners: [] };

const edited = (area: MapArea | MapRegion, fields: Partial<AreaDraft>) => ({ ...draftOf(area), ...fields });

describe('the change record', () => {
  it.each<[string, Partial<AreaDraft>, Record<string, unknown>]>([
    ['an emptied exit text', { exitText: '   ' }, { exitText: null }],
    ['only the colour in other letter case', { color: '#d10202' }, {}],
    ['another colour', { color: '#243b15' }, { color: '#243b15' }],
    ['a name changed only by spaces', { name: '  Hospital ' }, {}],
    ['a new name, trimmed', { name: ' Clínica ' }, { name: 'Clínica' }],
    ['an entry text with spaces added', { text: ' Entras al hospital\n' }, {}],
    ['a new entry text', { text: 'Bienvenido ' }, { text: 'Bienvenido' }],
    ['a new heading', { label: ' Sandy ' }, { label: 'Sandy' }],
    ['an emptied heading', { label: '' }, { label: null }],
    ['every team', { team: '' }, { team: null }],
    ['another team', { team: 'Police' }, { team: 'Police' }],
    [
      'new sounds',
      { audioEntrance: 'a.wav', audioExit: ' b.wav ' },
      { audioEntrance: 'a.wav', audioExit: 'b.wav' },
    ],
    ['emptied sounds', { audioEntrance: '', audioExit: ' ' }, { audioEntrance: null, audioExit: null }],
  ])('for a zone with %s', (_what, fields, changes) => {
    expect(areaChanges(zone, edited(zone, fields))).toEqual(changes);
  });

  it('sets a blank stored field only when something is typed into it', () => {
    const bare = { ...zone, exitText: null, label: undefined } as unknown as MapArea;
    expect(areaChanges(bare, edited(bare, { exitText: '  ' }))).toEqual({});
    expect(areaChanges(bare, edited(bare, { label: 'Norte' }))).toEqual({ label: 'Norte' });
  });

  it("holds only a region's name, whatever else the draft says", () => {
    expect(areaChanges(region, edited(region, { text: 'x', color: '#545454', team: 'DOT' }))).toEqual({});
    expect(areaChanges(region, edited(region, { name: 'Muelle' }))).toEqual({ name: 'Muelle' });
  });

  it('starts a zone without colour at the amber preset, which a save then stores', () => {
    const colourless = { ...zone, color: '' };
    expect(draftOf(colourless).color).toBe('#f59e0b');
    expect(areaChanges(colourless, edited(colourless, { name: 'Clínica' }))).toEqual({
      name: 'Clínica',
      color: '#f59e0b',
    });
  });
});

describe('saving', () => {
  it.each<[string, MapArea | MapRegion, Partial<AreaDraft>, boolean]>([
    ['nothing changed', zone, {}, false],
    ['only the colour case changed', zone, { color: '#d10202' }, false],
    ['a changed zone', zone, { label: 'Otra' }, true],
    ['a blank name', zone, { name: '  ' }, false],
    ["a zone's blank entry text", zone, { text: ' ', label: 'Otra' }, false],
    ['a renamed region', region, { name: 'Muelle' }, true],
    ['a blank region name', region, { name: '' }, false],
  ])('with %s: %s', (_what, area, fields, possible) => {
    expect(canSaveArea(area, edited(area, fields))).toBe(possible);
  });
});

describe('failure texts', () => {
  const refusal = (status: number, body: unknown) =>
    new ApiError(
      `PATCH /admin/map/areas/7 failed (${status}) ${JSON.stringify(body)}`,
      status,
      undefined,
      body,
    );

  it.each<[string, unknown, unknown]>([
    ['a taken name', refusal(409, { error: 'exists' }), { key: 'settings.areas.nameTaken' }],
    [
      "the service's error",
      refusal(400, { error: 'Nombre demasiado largo' }),
      { message: 'Nombre demasiado largo' },
    ],
    ['an answer without error', refusal(500, { code: 'internal' }), { key: 'common.error' }],
    ['braces before the answer', new Error('x {y} failed (400) {"error":"malo"}'), { message: 'malo' }],
    ['no trailing JSON', new Error('PATCH /admin/map/areas/7 failed (502) '), { key: 'common.error' }],
    ['text after the JSON', new Error('failed {"error":"malo"} later'), { key: 'common.error' }],
    ['no error at all', new TypeError('Failed to fetch'), { key: 'common.error' }],
  ])('of a save refused with %s', (_what, error, text) => {
    expect(saveFailureText(error)).toEqual(text);
  });

  it('reads a 409 of a delete by its answer, not as a taken name', () => {
    expect(failureText(refusal(409, { error: 'in use' }))).toEqual({ message: 'in use' });
  });
});
