import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setActiveProfileId } from '../../foundation/identity';
import { KeybindsProvider, useKeybinds, type KeybindsStore } from './KeybindsProvider';
import { whisperShortcutUsable, type WhisperShortcut } from './shortcuts';
import { defaultBinds } from './storedKeybinds';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  setActiveProfileId(null);
  localStorage.clear();
});

function openStore(stored: Record<string, unknown> = {}): KeybindsStore {
  for (const [key, value] of Object.entries(stored)) {
    localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
  }
  let store: KeybindsStore | undefined;
  const Probe = () => {
    store = useKeybinds();
    return null;
  };
  render(() => (
    <KeybindsProvider>
      <Probe />
    </KeybindsProvider>
  ));
  return store!;
}

const storedJson = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');
const whisper = (id: string, channelIds: string[] = [], extra: Partial<WhisperShortcut> = {}) => ({
  id,
  name: id,
  bind: { code: '' },
  channelIds,
  ...extra,
});
const ids = (list: { id: string }[]) => list.map((entry) => entry.id);

// Counts the writes per storage key from now on.
function watchWrites() {
  const writes: string[] = [];
  const setItem = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
    writes.push(key);
    setItem.call(this, key, value);
  });
  return writes;
}

function fillStorage() {
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
}

describe('KeybindsProvider loading', () => {
  it('fails outside its provider', () => {
    const Orphan = () => {
      useKeybinds();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow('useKeybinds must be used within a KeybindsProvider');
  });

  it('lays stored binds over the defaults action by action', () => {
    const store = openStore({ 'tolvo-keybinds': { pushToTalk: { code: 'KeyB' } } });
    expect(store.binds).toEqual({ ...defaultBinds(), pushToTalk: { code: 'KeyB' } });
  });

  it.each([
    ['nothing stored', undefined],
    ['text that is not JSON', '{"pushToTalk":'],
    ['a list', [{ code: 'KeyB' }]],
    ['a number', 7],
  ])('gives the defaults for %s', (_, stored) => {
    const store = openStore(stored === undefined ? {} : { 'tolvo-keybinds': stored });
    expect(store.binds).toEqual(defaultBinds());
  });

  it('drops binds without a text code, keeps actions without a default and cleans a bind of odd fields', () => {
    const store = openStore({
      'tolvo-keybinds': {
        pushToTalk: 'KeyB',
        toggleMute: { ctrl: true },
        toggleDeafen: { code: 5 },
        toggleQrr: { code: 'KeyQ', keys: ['KeyW', 3], ctrl: 'yes', alt: true },
        someLaterAction: { code: 'KeyZ' },
      },
    });
    const defaults = defaultBinds();
    expect(store.binds).toEqual({
      ...defaults,
      toggleQrr: { code: 'KeyQ', keys: ['KeyW'], alt: true },
      someLaterAction: { code: 'KeyZ' },
    });
  });

  it.each([
    ['an object where the global list belongs', { 'tolvo-whispers': { a: whisper('a') } }, [], {}],
    ['entries that are not objects', { 'tolvo-whispers': [1, null, 'x', [], whisper('a')] }, ['a'], {}],
    ['a list where the profile object belongs', { 'tolvo-whispers-by-profile': [[whisper('a')]] }, [], {}],
    [
      'a profile whose value is not a list',
      { 'tolvo-whispers-by-profile': { p1: { a: whisper('a') }, p2: [whisper('b'), 4] } },
      [],
      { p2: ['b'] },
    ],
  ])('loads %s without losing the rest', (_, stored, globalIds, profileIds) => {
    const store = openStore(stored);
    expect(ids(store.whispersIn('global'))).toEqual(globalIds);
    for (const [profile, expected] of Object.entries(profileIds)) {
      expect(ids(store.whispersIn(profile))).toEqual(expected);
    }
    expect(store.whispersIn('p1')).toEqual([]);
  });

  it('makes the channel list and the bind of a stored whisper sound', () => {
    const store = openStore({ 'tolvo-whispers': [{ id: 'a', name: 'A', channelIds: 'c1', bind: 'KeyV' }] });
    expect(store.whispersIn('global')).toEqual([{ id: 'a', name: 'A', channelIds: [], bind: { code: '' } }]);
  });

  it.each([
    ['an object', { a: 1 }, []],
    [
      'entries that are not objects',
      [null, 2, { id: 's1', action: 'leaveVoice', bind: { code: 'F1' } }],
      ['s1'],
    ],
  ])('loads custom shortcuts stored as %s', (_, stored, expected) => {
    expect(ids(openStore({ 'tolvo-shortcuts': stored }).customShortcuts)).toEqual(expected);
  });
});

describe('KeybindsProvider binds', () => {
  it('stores a changed bind and resets all binds to the defaults', () => {
    const store = openStore();
    store.setBind('whisperReply', { code: 'KeyR', alt: true });
    expect(store.binds.whisperReply).toEqual({ code: 'KeyR', alt: true });
    expect(storedJson('tolvo-keybinds').whisperReply).toEqual({ code: 'KeyR', alt: true });
    store.resetBinds();
    expect(store.binds).toEqual(defaultBinds());
    expect(storedJson('tolvo-keybinds')).toEqual(defaultBinds());
  });

  it('holds the capture flag', () => {
    const store = openStore();
    expect(store.capturing()).toBe(false);
    store.setCapturing(true);
    expect(store.capturing()).toBe(true);
  });
});

describe('KeybindsProvider whispers', () => {
  const stored = {
    'tolvo-whispers': [whisper('g1')],
    'tolvo-whispers-by-profile': { p1: [whisper('p1a')], p2: [whisper('p2a')] },
  };

  it('puts the active profile’s list after the global one and follows a profile switch', () => {
    const store = openStore(stored);
    expect(ids(store.whispers)).toEqual(['g1']);
    setActiveProfileId('p1');
    expect(ids(store.whispers)).toEqual(['g1', 'p1a']);
    setActiveProfileId('p2');
    expect(ids(store.whispers)).toEqual(['g1', 'p2a']);
    setActiveProfileId('p3');
    expect(ids(store.whispers)).toEqual(['g1']);
  });

  it.each([
    ['global', 'tolvo-whispers', (value: unknown) => value],
    ['p1', 'tolvo-whispers-by-profile', (value: unknown) => (value as Record<string, unknown>).p1],
  ])('adds, updates and removes in the list %s under its key', (profile, key, listIn) => {
    const store = openStore(stored);
    const { id: _, ...fields } = whisper('new', ['c1']);
    const id = store.addWhisper(fields, profile);
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect(ids(store.whispersIn(profile))[0]).toBe(id);
    expect(listIn(storedJson(key))).toEqual(store.whispersIn(profile));

    store.updateWhisper(id, { name: 'Dispatch', userId: 'u7' }, profile);
    expect(store.whispersIn(profile)[0]).toMatchObject({
      id,
      name: 'Dispatch',
      userId: 'u7',
      channelIds: ['c1'],
    });
    store.removeWhisper(id, profile);
    expect(store.whispersIn(profile)).toHaveLength(1);
    expect(listIn(storedJson(key))).toEqual(store.whispersIn(profile));
  });

  it('keeps the other profiles when one list changes, and drops one profile’s list', () => {
    const store = openStore(stored);
    store.removeWhisper('p1a', 'p1');
    expect(storedJson('tolvo-whispers-by-profile')).toEqual({ p1: [], p2: [whisper('p2a')] });
    store.dropProfileWhispers('p2');
    expect(storedJson('tolvo-whispers-by-profile')).toEqual({ p1: [] });
    expect(store.whispersIn('p2')).toEqual([]);
    expect(ids(store.whispersIn('global'))).toEqual(['g1']);
  });

  it.each([
    ['replace', ['i1', 'i2']],
    ['merge', ['g1', 'i1', 'i2']],
    ['anything else', ['g1', 'i1', 'i2']],
  ])('imports in mode %s with new ids, keeping only object entries', (mode, names) => {
    const store = openStore(stored);
    store.importWhispers([whisper('i1'), 'junk', null, whisper('i2')], mode, 'global');
    const list = store.whispersIn('global');
    expect(list.map((entry) => entry.name)).toEqual(names);
    const imported = list.slice(-2);
    expect(imported.every((entry) => !['i1', 'i2'].includes(entry.id))).toBe(true);
    expect(new Set(imported.map((entry) => entry.id)).size).toBe(2);
    expect(storedJson('tolvo-whispers')).toEqual(list);
  });
});

describe('KeybindsProvider forgetChannels', () => {
  const stored = {
    'tolvo-whispers': [whisper('g1', ['c1', 'c2']), whisper('g2', ['c3'])],
    'tolvo-whispers-by-profile': { p1: [whisper('p1a', ['c4'])] },
    'tolvo-shortcuts': [
      { id: 's1', action: 'joinChannel', channelId: 'c1', bind: { code: 'F1' } },
      { id: 's2', action: 'joinChannel', channelId: 'c5', bind: { code: 'F2' } },
      { id: 's3', action: 'dutyPreset', presetId: 'c1', bind: { code: 'F3' } },
    ],
  };

  it.each([
    ['c1', ['tolvo-whispers', 'tolvo-shortcuts']],
    ['c3', ['tolvo-whispers']],
    ['c4', ['tolvo-whispers-by-profile']],
    ['c5', ['tolvo-shortcuts']],
    ['c9', []],
  ])('for %s writes only %j', (channel, written) => {
    const store = openStore(stored);
    const writes = watchWrites();
    store.forgetChannels([channel]);
    expect(writes.sort()).toEqual([...written].sort());
  });

  it('takes the channels out and keeps shortcuts that became unusable', () => {
    const store = openStore(stored);
    store.forgetChannels(['c1', 'c3']);
    const [first, second] = store.whispersIn('global');
    expect(first.channelIds).toEqual(['c2']);
    expect(second).toMatchObject({ id: 'g2', channelIds: [] });
    expect(whisperShortcutUsable(second)).toBe(false);
    expect(store.customShortcuts.map((shortcut) => shortcut.channelId)).toEqual([undefined, 'c5', undefined]);
    expect(store.customShortcuts[2].presetId).toBe('c1');
    expect(storedJson('tolvo-shortcuts')[0]).toEqual({
      id: 's1',
      action: 'joinChannel',
      bind: { code: 'F1' },
    });
  });
});

describe('KeybindsProvider custom shortcuts', () => {
  it('appends with a new id, updates and removes', () => {
    const store = openStore({
      'tolvo-shortcuts': [{ id: 's1', action: 'leaveVoice', bind: { code: 'F1' } }],
    });
    store.addShortcut({ action: 'joinChannel', channelId: 'c1', bind: { code: 'F2' } });
    const added = store.customShortcuts[1];
    expect(added).toMatchObject({ action: 'joinChannel', channelId: 'c1' });
    expect(added.id).toMatch(/^[0-9a-f-]{36}$/);
    store.updateShortcut(added.id, { label: 'Radio 1' });
    expect(store.customShortcuts[1].label).toBe('Radio 1');
    store.removeShortcut('s1');
    expect(ids(store.customShortcuts)).toEqual([added.id]);
    expect(storedJson('tolvo-shortcuts')).toEqual(store.customShortcuts);
  });

  it('forgets duty presets that are gone and leaves the rest alone', () => {
    const store = openStore({
      'tolvo-shortcuts': [
        { id: 's1', action: 'dutyPreset', presetId: 'd1', bind: { code: 'F1' } },
        { id: 's2', action: 'dutyPreset', presetId: 'd2', bind: { code: 'F2' } },
        { id: 's3', action: 'joinChannel', channelId: 'c1', presetId: 'd3', bind: { code: 'F3' } },
      ],
    });
    store.pruneShortcutPresets(['d2']);
    expect(store.customShortcuts.map((shortcut) => shortcut.presetId)).toEqual([undefined, 'd2', 'd3']);
    expect(storedJson('tolvo-shortcuts')[0].presetId).toBeUndefined();
  });
});

describe('KeybindsProvider with a full storage', () => {
  it.each<[string, (store: KeybindsStore) => void]>([
    ['setBind', (store) => store.setBind('pushToTalk', { code: 'KeyB' })],
    ['addWhisper', (store) => store.addWhisper({ name: 'n', bind: { code: '' }, channelIds: [] }, 'p1')],
    ['importWhispers', (store) => store.importWhispers([whisper('i')], 'replace', 'global')],
    ['addShortcut', (store) => store.addShortcut({ action: 'leaveVoice', bind: { code: 'F1' } })],
    ['forgetChannels', (store) => store.forgetChannels(['c1'])],
  ])('%s fails with the storage error and changes nothing', (_, operation) => {
    const store = openStore({
      'tolvo-whispers': [whisper('g1', ['c1'])],
    });
    const before = [store.binds, store.whispersIn('global'), store.whispersIn('p1'), store.customShortcuts];
    fillStorage();
    expect(() => operation(store)).toThrow('full');
    expect([store.binds, store.whispersIn('global'), store.whispersIn('p1'), store.customShortcuts]).toEqual(
      before,
    );
  });
});
