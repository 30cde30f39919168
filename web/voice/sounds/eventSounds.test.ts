// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { distance, findEventSound, zoneSoundUrl } from './eventSounds';
import type { EventSound } from './soundEvents';

const fire: EventSound = { match: 'Residential Fire Alarm', audios: ['/audios/events/fire.wav'] };
const everyone: EventSound = { match: /^bank/i, team: ['Police', 'ANY'], audios: ['/a.wav'] };
const police: EventSound = { match: 'robbery', team: 'police', audios: ['/b.wav'] };

describe('findEventSound', () => {
  it.each([
    [
      'the event team of a member without team',
      'residential fire alarm at 12',
      { userTeam: 'Fire', eventTeam: 'fire' },
      fire,
    ],
    ['a member without team', 'Residential Fire Alarm', { userTeam: '', eventTeam: 'fire' }, undefined],
    [
      'a member of another team',
      'Residential Fire Alarm',
      { userTeam: 'Police', eventTeam: 'fire' },
      undefined,
    ],
    ['"any" in a list', 'Bank alarm', { userTeam: null, eventTeam: null }, everyone],
    ['a named team', 'Store robbery', { userTeam: 'Police' }, police],
    ['another team than the named one', 'Store robbery', { userTeam: 'EMS' }, undefined],
  ])('%s', (_name, text, teams, found) => {
    expect(findEventSound([fire, everyone, police], text, teams)).toBe(found);
  });
});

it('measures straight-line distances', () => {
  expect(distance({ x: 1, y: 2 }, { x: 4, y: 6 })).toBe(5);
});

describe('zoneSoundUrl', () => {
  it.each([
    ['a plain name', 'base.wav', 'https://api.corvane.app/audios/zones/base.wav'],
    [
      'a name with blanks and "#"',
      'entrada #2.wav',
      'https://api.corvane.app/audios/zones/entrada%20%232.wav',
    ],
    ['a name with "/"', 'a/b.wav', null],
    ['a name with "\\"', 'a\\b.wav', null],
    ['a name with ".."', '..wav', null],
    ['no name', '', null],
  ])('%s', (_name, name, url) => {
    expect(zoneSoundUrl(name)).toBe(url);
  });
});
