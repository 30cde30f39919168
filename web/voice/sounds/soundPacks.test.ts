import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  activePack,
  createPack,
  deletePack,
  loadSoundPacks,
  packEventVolume,
  packs,
  packVolume,
  setActivePack,
  setPackEventVolume,
  setPackSound,
  setPackVolume,
  SoundpackQuotaError,
} from './soundPacks';

const stored = () => JSON.parse(localStorage.getItem('tolvo-soundpacks') ?? 'null');

beforeEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  loadSoundPacks();
});

describe('sound pack editing', () => {
  it('copies "default" into "My pack" on the first change, and names later copies apart', () => {
    expect(setPackSound('default', 'tap', '')).toBe('default');
    expect(packs()).toEqual([]);

    const first = setPackSound('default', 'tap', 'data:audio/wav;base64,AAAA');
    expect(first).toMatch(/^pack-[0-9a-z]+-[0-9a-z]{5}$/);
    expect(activePack()).toBe(first);
    expect(localStorage.getItem('tolvo-soundpack')).toBe(first);
    expect(stored()).toEqual([{ id: first, name: 'My pack', sounds: { tap: 'data:audio/wav;base64,AAAA' } }]);

    const second = setPackVolume('default', 70);
    expect(packs().map((pack) => pack.name)).toEqual(['My pack', 'My pack 2']);
    expect(packVolume(second)).toBe(70);
    expect(createPack('  My pack ')).not.toBe(second);
    expect(packs().map((pack) => pack.name)).toEqual(['My pack', 'My pack 2', 'My pack 3']);
    // A copy of the active pack carries its volume.
    expect(packVolume(activePack())).toBe(70);
  });

  it.each([
    [40.4, 40],
    [-3, 0],
    [180, 100],
    ['loud', 100],
  ])('stores the volume %s as %s', (given, kept) => {
    const id = setPackEventVolume('default', 'mention', given);
    expect(packEventVolume(id, 'mention')).toBe(kept);
  });

  it('leaves the packs as they were when storage refuses the change', () => {
    const id = createPack('Radio');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const before = packs();
    expect(() => setPackSound(id, 'whisper', 'data:audio/wav;base64,' + 'A'.repeat(64))).toThrow(
      new SoundpackQuotaError(),
    );
    expect(() => setPackSound('default', 'whisper', 'data:,x')).toThrow(SoundpackQuotaError);
    expect(packs()).toBe(before);
    expect(activePack()).toBe(id);
  });

  it('activates "default" for unknown packs and after deleting the active one', () => {
    const id = createPack('Radio');
    setActivePack('pack-gone');
    expect(activePack()).toBe('default');
    setActivePack(id);
    deletePack(id);
    expect(activePack()).toBe('default');
    expect(stored()).toEqual([]);
  });
});

describe('loading the packs', () => {
  it('keeps what is valid and drops the rest', () => {
    localStorage.setItem(
      'tolvo-soundpacks',
      JSON.stringify([
        { id: 'default', name: 'Mine' },
        { name: 'no id' },
        'pack',
        {
          id: 'pack-a',
          sounds: { tap: 'a.wav', nonsense: 'b.wav', whisper: '', mention: 7 },
          volume: 33.6,
          volumes: { tap: 'loud', honk: 20 },
        },
        { id: 'pack-b', name: 'B', sounds: 'none', volume: 'high', volumes: { tap: 140 } },
      ]),
    );
    localStorage.setItem('tolvo-soundpack', 'pack-b');
    loadSoundPacks();
    expect(packs()).toEqual([
      { id: 'pack-a', name: 'pack-a', sounds: { tap: 'a.wav' }, volume: 34 },
      { id: 'pack-b', name: 'B', sounds: {}, volumes: { tap: 100 } },
    ]);
    expect(activePack()).toBe('pack-b');
  });

  it.each([['not json'], ['{"id":"pack-a"}']])('ignores the unreadable list %s', (text) => {
    localStorage.setItem('tolvo-soundpacks', text);
    localStorage.setItem('tolvo-soundpack', 'pack-a');
    loadSoundPacks();
    expect(packs()).toEqual([]);
    expect(activePack()).toBe('default');
  });

  it('turns the older custom sounds into a pack named "Custom"', () => {
    localStorage.setItem('tolvo-soundpacks', JSON.stringify([{ id: 'pack-a', name: 'A', sounds: {} }]));
    localStorage.setItem('tolvo-soundpack-custom', JSON.stringify({ mention: 'data:,m', bogus: 'x' }));
    loadSoundPacks();
    expect(packs().map((pack) => [pack.name, pack.sounds])).toEqual([
      ['A', {}],
      ['Custom', { mention: 'data:,m' }],
    ]);
    expect(stored()).toEqual(packs());
    expect(localStorage.getItem('tolvo-soundpack-custom')).toBeNull();

    localStorage.setItem('tolvo-soundpack-custom', JSON.stringify({ bogus: 'x' }));
    loadSoundPacks();
    expect(packs()).toHaveLength(2);
  });
});
