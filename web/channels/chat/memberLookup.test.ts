// @vitest-environment node
import { createRoot, createSignal } from 'solid-js';
import { describe, expect, it, vi } from 'vitest';
import {
  buildEntries,
  buildNameIndex,
  createMemberLookup,
  displayName,
  type MemberSource,
} from './memberLookup';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('member entries', () => {
  it.each([
    ['the profile name first', { profileName: 'P', robloxUsername: 'R', discordName: 'D' }, 'P'],
    ['then the Roblox user name', { robloxUsername: 'R', discordName: 'D' }, 'R'],
    ['then the Discord name', { discordName: 'D' }, 'D'],
    ['then the name the source gave', {}, 'Source'],
  ])('%s', (_, fields, expected) => {
    expect(displayName({ userId: 'u', name: 'Source', avatar: '', ...fields })).toBe(expected);
  });

  it('indexes every name lower-cased, and makes no member of an info that names nobody', () => {
    const entries = buildEntries(
      [{ userId: 'u1', name: 'Plain', avatar: 'a.png' }],
      new Map([
        ['u1', { profileName: 'Prof', robloxUsername: 'Rbx', realName: 'Disc' }],
        ['ghost', {}],
      ]),
    );
    expect([...entries.keys()]).toEqual(['u1']);
    expect([...buildNameIndex(entries.values()).keys()].sort()).toEqual(['disc', 'plain', 'prof', 'rbx']);
  });
});

describe('the user info requests', () => {
  function setUp(answer: Record<string, unknown> | Error) {
    let clock = 0;
    const fetchInfo = vi.fn(async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const [sources] = createSignal<MemberSource[]>([]);
    const lookup = createRoot(() => createMemberLookup({ sources, fetchInfo, now: () => clock }));
    return { lookup, fetchInfo, advance: (ms: number) => (clock += ms) };
  }

  it('asks once at a time, and again after a minute only for a Roblox account without its names', async () => {
    const { lookup, fetchInfo, advance } = setUp({ robloxId: 5, realName: 'Disc' });
    lookup.request('u1');
    lookup.request('u1');
    await flush();
    expect(fetchInfo).toHaveBeenCalledTimes(1);
    expect(lookup.get('u1') && displayName(lookup.get('u1')!)).toBe('Disc');
    advance(60_000);
    lookup.request('u1');
    expect(fetchInfo).toHaveBeenCalledTimes(1);
    advance(1);
    lookup.request('u1');
    expect(fetchInfo).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['a complete answer', { robloxId: 5, robloxUsername: 'R' }],
    ['a failed load', new Error('offline')],
  ])('does not ask again after %s', async (_, answer) => {
    const { lookup, fetchInfo, advance } = setUp(answer);
    lookup.request('u1');
    await flush();
    advance(120_000);
    lookup.request('u1');
    expect(fetchInfo).toHaveBeenCalledTimes(1);
  });
});
