// @vitest-environment node
import { createRoot, createSignal } from 'solid-js';
import { describe, expect, it } from 'vitest';
import { nearAreaText, type MapRegion } from '../map/mapAreas';
import {
  callColor,
  callKind,
  callLocation,
  callPosition,
  hiddenCalls,
  hideCall,
  isEligible,
  playerShownName,
  respondingCallOf,
  showHiddenCalls,
  teamColor,
  teamLabel,
  translateCallText,
  visibleCalls,
  type CadCall,
} from './cadCallHelpers';
import { callTranslations } from './callTranslations';

const regions: MapRegion[] = [
  {
    id: 'c',
    name: 'Centro',
    corners: [
      [0, 0],
      [100, 0],
      [100, 100],
      [0, 100],
    ],
  },
  {
    id: 'p',
    name: 'Puerto',
    corners: [
      [1000, 1000],
      [1100, 1000],
      [1100, 1100],
    ],
  },
];
const areas = { nearArea: (x: number, y: number) => nearAreaText(regions, x, y) };
const noAreas = { nearArea: () => null };

describe('callKind', () => {
  it.each<[CadCall, string]>([
    [{ Team: 'ALL', Description: 'A bridge has collapsed' }, 'bridge_collapse'],
    [{ Team: 'all', Description: 'A part of the tunnel has collapsed' }, 'tunnel_collapse'],
    [{ Team: 'any', Description: 'Gas Station Explosion' }, 'gas_explosion'],
    [{ Team: 'all', Description: 'Fuel tanker burning' }, 'gas_explosion'],
    [{ Team: 'all', Description: 'A plane has crashed' }, 'plane_crash'],
    [{ Team: 'all', Description: 'Oil has spilled' }, 'oil_spill'],
    [{ Team: 'all', Description: 'Oil Spill' }, 'oil_spill'],
    [{ Team: 'all', Description: 'Chemicals Have Spilled' }, 'chemical_spill'],
    [{ Team: 'all', Description: 'Strong winds are occurring' }, 'strong_winds'],
    [{ Team: 'all', Description: 'A motor vehicle accident has occurred' }, 'mva'],
    [{ Team: 'all', Description: 'Pile-up on the highway' }, 'mva'],
    // The first pattern in the list wins, and a phoned-in incident is still the incident.
    [{ Team: 'all', Description: 'Oil spill on the bridge' }, 'bridge_collapse'],
    [{ Team: 'all', Description: 'Bridge', Caller: 4 }, 'bridge_collapse'],
    [{ Team: 'any', Description: 'Something' }, 'all'],
    [{ Team: 'police', Description: 'Jewelry Robbery by Ana', Caller: 12 }, 'phone'],
    [{ Team: 'fire', Description: 'Reported Brush Fire', Caller: 0 }, 'phone'],
    [{ Team: 'police', Description: 'Person injured', Caller: '12' }, 'police'],
    [{ Team: 'Police', Description: 'House Robbery by Ana' }, 'house'],
    [{ Team: 'police', Description: 'Jewelry Robbery by Ana' }, 'police_jewelry'],
    [{ Team: 'police', Description: 'ATM Robbery by Ana' }, 'police_atm'],
    [{ Team: 'police', Description: 'Cash Register Robbery by Ana' }, 'police_register'],
    [{ Team: 'police', Description: 'Atmosphere of fear' }, 'police'],
    [{ Team: 'dot', Description: 'Traffic light outage' }, 'dot_traffic_light'],
    [{ Team: 'dot', Description: 'Broken Street Lamp' }, 'dot_lamp'],
    [{ Team: 'dot', Description: 'Oil Spill' }, 'dot_oil'],
    [{ Team: 'dot', Description: 'Impound Vehicle: Ana' }, 'dot_impound'],
    [{ Team: 'dot', Description: 'Car needs towing' }, 'dot_impound'],
    [{ Team: 'dot', Description: 'Downed Trees' }, 'dot_trees'],
    [{ Team: 'dot', Description: 'Fire Hydrant run over' }, 'dot_hydrant'],
    [{ Team: 'dot', Description: 'Road Debris' }, 'dot_debris'],
    [{ Team: 'dot', Description: 'Flat Car Tire' }, 'dot_flat_tire'],
    [{ Team: 'dot', Description: 'Pothole' }, 'dot'],
    [{ Team: 'EMS', Description: 'Anything at all' }, 'medical'],
    [{ Team: 'medical', Description: 'Reported Brush Fire' }, 'medical'],
    [{ Team: 'fire', Description: 'Ana needs EMS revival!' }, 'medical'],
    [{ Team: 'fire', Description: 'Reported Dumpster Fire' }, 'fire'],
    [{ Team: 'sheriff', Description: 'Gas leak at the farm' }, 'fire'],
    [{ Team: 'sheriff', Description: 'Barrier down' }, 'road'],
    [{ Team: 'sheriff', Description: 'Suspicious person' }, 'other'],
    [{}, 'other'],
    [{ Team: 7, Description: ['fire'] }, 'other'],
  ])('%o is %s', (call, kind) => {
    expect(callKind(call)).toBe(kind);
  });
});

describe('colours and labels', () => {
  it('gives an incident its own colour and any other call its team colour', () => {
    const bridge: CadCall = { Team: 'ALL', Description: 'A bridge has collapsed' };
    expect(callColor(callKind(bridge), bridge.Team).color).toBe('#f97316');
    expect(callColor('all', 'Any')).toEqual({ color: '#a855f7', glow: 'rgba(168,85,247,0.65)' });
    expect(callColor('police_atm', 'POLICE').color).toBe('#3b82f6');
    expect(callColor('medical', 'ems').color).toBe('#ec4899');
  });

  it.each([['SWAT'], [''], [undefined], [42], ['constructor']])('greys out the unknown team %o', (team) => {
    expect(teamColor(team)).toEqual({ color: '#9ca3af', glow: 'rgba(156,163,175,0.5)' });
  });

  it.each<[unknown, unknown, string]>([
    ['police', '1-20', 'CNP'],
    ['police', '5-12', 'PL'],
    ['Police', undefined, 'CNP/PL'],
    ['fire', '4-1', '061'],
    ['fire', '8-3', 'Bomberos'],
    ['fire', '9', 'Protección Civil'],
    ['fire', undefined, '061/Bomberos/PC'],
    ['dot', '5', 'DT'],
    ['SHERIFF', '', 'Guardia Civil'],
    ['medical', '4', '061/PC'],
    ['ems', undefined, '061/PC'],
    ['Coast Guard', '1', 'Coast Guard'],
    [undefined, undefined, ''],
  ])('labels team %o with callsign %o as %s', (team, callsign, label) => {
    expect(teamLabel(team, callsign)).toBe(label);
  });
});

describe('playerShownName', () => {
  const profiles = { '1234': 'Ana García', abc: 'Bea' };
  it.each<[unknown, string]>([
    [{ Player: 'AnaG:1234' }, 'Ana García'],
    [{ Player: 'Bee:x:ABC' }, 'Bea'],
    [{ Player: 'Carlos:999' }, 'Carlos'],
    [{ Player: 'Solo' }, 'Solo'],
    [{ Player: 5 }, ''],
    [null, ''],
  ])('shows %o as %s', (player, name) => {
    expect(playerShownName(player, profiles)).toBe(name);
  });

  it('falls back to the game name when the profile names are not a map', () => {
    expect(playerShownName({ Player: 'AnaG:1234' }, ['Ana García'])).toBe('AnaG');
  });
});

describe('isEligible', () => {
  it.each<[CadCall, string | null, boolean]>([
    [{ Team: 'ALL' }, null, true],
    [{ Team: 'any' }, 'dot', true],
    [{ Team: 'police' }, null, false],
    [{ Team: 'Police' }, 'police', true],
    [{ Team: 'police' }, 'Sheriff', false],
    [{ Team: 'police', EligibleTeams: ['Police', 'Sheriff'] }, 'sheriff', true],
    [{ Team: 'sheriff', EligibleTeams: ['Police'] }, 'sheriff', false],
    [{ Team: 'sheriff', EligibleTeams: [] }, 'sheriff', true],
    [{ Team: 'sheriff', EligibleTeams: 'police' }, 'sheriff', true],
    [{}, 'police', false],
  ])('%o for team %o is %s', (call, team, eligible) => {
    expect(isEligible(call, team)).toBe(eligible);
  });
});

describe('hidden and visible calls', () => {
  const feed = [
    { CallNumber: 1, Team: 'police' },
    { CallNumber: 2, Team: 'fire' },
    { CallNumber: 3, Team: 'all' },
    'not a call',
    null,
  ];

  it('leaves out hidden calls and, when asked, the calls of other teams, until hidden calls are shown again', () => {
    createRoot((dispose) => {
      const [team, setTeam] = createSignal('police');
      const numbers = () =>
        visibleCalls(feed, { teamOnly: true, team: team() }).map((call) => call.CallNumber);
      expect(visibleCalls(feed, { teamOnly: false, team: null }).map((call) => call.CallNumber)).toEqual([
        1, 2, 3,
      ]);
      expect(numbers()).toEqual([1, 3]);
      hideCall(3);
      hideCall(3);
      expect([...hiddenCalls()]).toEqual([3]);
      expect(numbers()).toEqual([1]);
      setTeam('fire');
      expect(numbers()).toEqual([2]);
      showHiddenCalls();
      expect(hiddenCalls().size).toBe(0);
      expect(numbers()).toEqual([2, 3]);
      dispose();
    });
  });
});

describe('positions and locations', () => {
  it.each<[unknown, { x: number; y: number } | null]>([
    [[10, 20], { x: 10, y: 20 }],
    [['10.5', ' 20 '], { x: 10.5, y: 20 }],
    [[0, 0], { x: 0, y: 0 }],
    [['', 3], null],
    [['abc', 3], null],
    [[Infinity, 3], null],
    [[true, 3], null],
    [[5], null],
    ['5,6', null],
    [{ x: 1, y: 2 }, null],
    [undefined, null],
  ])('reads Position %o as %o', (position, expected) => {
    expect(callPosition({ Position: position })).toEqual(expected);
  });

  it.each<[string, CadCall, typeof areas | typeof noAreas, string | null]>([
    [
      'a phoned-in place',
      { Caller: 3, PositionDescriptor: 'Route 68 diner', Position: [50, 50] },
      areas,
      'Route 68 diner',
    ],
    [
      'a phoned-in "near"',
      { Caller: 3, PositionDescriptor: 'Near the pier', Position: [50, 50] },
      areas,
      'Cerca de Centro',
    ],
    [
      'a phoned-in "nearby"',
      { Caller: 3, PositionDescriptor: 'Nearby shop', Position: [50, 50] },
      areas,
      'Nearby shop',
    ],
    [
      'a game place',
      { PositionDescriptor: 'Route 68', Position: ['1050', '1020'] },
      areas,
      'Cerca de Puerto',
    ],
    [
      'the nearest region',
      { PositionDescriptor: 'Route 68', Position: [900, 900] },
      areas,
      'Cerca de Puerto',
    ],
    ['a map without areas', { PositionDescriptor: 'Route 68', Position: [50, 50] }, noAreas, 'Route 68'],
    ['an unusable position', { PositionDescriptor: 'Route 68', Position: ['x', 50] }, areas, 'Route 68'],
    ['nothing to go by', { Position: ['x', 50] }, areas, null],
    ['a blank descriptor', { Caller: 1, PositionDescriptor: '  ' }, areas, null],
  ])('tells %s', (_case, call, lookup, location) => {
    expect(callLocation(call, lookup)).toBe(location);
  });
});

describe('translateCallText', () => {
  // Both traffic light rows read the same without regard to letter case, so the first one always answers.
  const shadowed: Record<string, string> = { 'Traffic Light Outage': 'Fallo en el sistema de semaforos' };

  it.each(callTranslations.map(([game, spanish]) => [game, spanish]))('translates %s', (game, spanish) => {
    const name = 'Ana (Díaz)*';
    const expected = shadowed[game] ?? spanish.replaceAll('%playerName%', name);
    expect(translateCallText(game.replaceAll('%playerName%', name))).toBe(expected);
  });

  it.each<[unknown, string]>([
    ['JEWELRY robbery BY mcGregor Smith', 'Robo a joyería por mcGregor Smith'],
    ['Downed Trees', 'Árboles caídos en la vía'],
    ['downed tree', 'Árbol caído en la vía'],
    ['Downed Treeses', 'Downed Treeses'],
    ['Jewelry Robbery by ', 'Jewelry Robbery by '],
    ['A bridge has collapsed!', 'A bridge has collapsed!'],
    ['Something else', 'Something else'],
    ['', ''],
    [undefined, ''],
    [12, ''],
  ])('turns %o into %o', (gameText, translated) => {
    expect(translateCallText(gameText)).toBe(translated);
  });
});

describe('respondingCallOf', () => {
  it.each<[unknown, number | null]>([
    ['Responding to call #12', 12],
    ['Acudiendo a llamado #7', 7],
    ['Responding to call #0', null],
    ['Acudiendo a llamado #1.5', null],
    ['Responding to call #12 now', null],
    ['Now Responding to call #12', null],
    ['Responding to call #', null],
    ['Responding to call #-3', null],
    ['Responding to call #99999999999999999999', null],
    ['Busy', null],
    [12, null],
    [undefined, null],
  ])('reads %o as %o', (status, callNumber) => {
    expect(respondingCallOf(status)).toBe(callNumber);
  });
});
