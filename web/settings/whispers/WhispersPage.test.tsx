// The whispers page over the real keybind store, with fake channel, role, realtime and profile stores and a fake
// file transfer: the collapsed summary, the editor's target kinds, the focus request, the scopes and the file.
import { cleanup, fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChannelListItem } from '../../channels/channelTree';
import {
  globalWhisperScope,
  setWhisperFocusRequest,
  whisperFocusRequest,
  type KeybindsStore,
} from '../../voice/keybinds';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { writeWhisperFile } from './whisperFile';
import { WhispersPage } from './WhispersPage';
import { renderWithKeybinds } from '../keybinds/renderWithKeybinds';

const fake = vi.hoisted(() => ({
  rights: new Set<string>(),
  presence: {} as Record<string, unknown[]>,
  profiles: (async () => []) as () => Promise<{ id: string; name: string }[]>,
  saveFile: (async () => true) as (...args: unknown[]) => Promise<boolean>,
  openFile: (async () => null) as (...args: unknown[]) => Promise<string | null>,
  toasts: [] as { kind?: string; key?: string }[],
}));
vi.mock('../../platform/desktopHost', () => ({ isDesktopShell: () => true, isDesktopHost: () => true }));
vi.mock('../../globalKeys/globalKeysBridge', () => ({
  globalKeysBridge: { globalKeysState: () => ({ state: 'ok' }), watchGlobalKeysStatus: async () => {} },
}));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ can: (flag: string) => fake.rights.has(flag) }),
}));
vi.mock('../../voice/realtime/ChatProvider', () => ({
  useChat: () => ({ presenceByChannel: fake.presence, me: () => ({ userId: 'me' }) }),
}));
vi.mock('../../foundation/api/profilesClient', () => ({ profilesClient: { list: () => fake.profiles() } }));
vi.mock('../../foundation/fileTransfer', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  saveFile: (...args: unknown[]) => fake.saveFile(...args),
  openFile: (...args: unknown[]) => fake.openFile(...args),
}));
vi.mock('../../foundation/feedback/toasts', () => ({
  pushToast: (toast: { kind?: string; key?: string }) => fake.toasts.push(toast),
}));

const [channelList, setChannelList] = createSignal<ChannelListItem[]>([]);
const [loading, setLoading] = createSignal(false);
vi.mock('../../channels/ChannelProvider', () => ({
  useChannels: () => ({ channels: () => channelList(), loading: () => loading() }),
}));

const channel = (id: string) =>
  ({
    type: 'channel',
    id,
    name: `Channel ${id}`,
    categoryId: null,
    icon: null,
    color: null,
    canWhisper: true,
  }) as unknown as ChannelListItem;
const nine = Array.from({ length: 9 }, (_, index) => `c${index + 1}`);

const mountPage = () => renderWithKeybinds(() => <WhispersPage />);

const add = (
  store: KeybindsStore,
  fields: Partial<Parameters<KeybindsStore['addWhisper']>[0]> = {},
  scope = globalWhisperScope,
) => store.addWhisper({ name: 'Dispatch', bind: { code: 'KeyJ' }, channelIds: [], ...fields }, scope);
const summary = () => document.querySelector<HTMLElement>('[data-whisper-summary]')!;
const targetButton = () => screen.getByRole('button', { name: 'Choose who it whispers to' });

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  fake.rights = new Set();
  fake.presence = {};
  fake.profiles = async () => [];
  fake.saveFile = async () => true;
  fake.openFile = async () => null;
  fake.toasts = [];
  setChannelList(nine.map(channel));
  setLoading(false);
});

afterEach(() => cleanup());

describe('the collapsed summary', () => {
  it('shows six chips and the rest as a count, and keeps unavailable channels until removed', () => {
    const store = mountPage();
    const id = add(store, { channelIds: nine });
    expect(within(summary()).getAllByRole('button', { name: /^Remove Channel/ })).toHaveLength(6);
    expect(summary().textContent).toContain('+3 more');
    expect(summary().textContent).not.toContain('unavailable');

    setChannelList(nine.slice(2).map(channel));
    expect(within(summary()).getAllByRole('button', { name: /^Remove Channel/ })).toHaveLength(6);
    expect(summary().textContent).toContain('+1 more');
    expect(summary().textContent).toContain('2 unavailable');
    expect(targetButton().textContent).toBe('9 channels');

    fireEvent.click(within(summary()).getByRole('button', { name: 'Remove unavailable channels' }));
    expect(store.whispersIn(globalWhisperScope).find((w) => w.id === id)?.channelIds).toEqual(nine.slice(2));
  });

  it.each([
    ['loading', true, nine.map(channel)],
    ['empty', false, []],
  ])('counts nothing unavailable while the channel list is %s', (_, isLoading, list) => {
    setLoading(isLoading);
    setChannelList(list);
    const store = mountPage();
    add(store, { channelIds: ['c1', 'gone'] });
    expect(summary().textContent).not.toContain('unavailable');
    expect(targetButton().textContent).toBe('2 channels');
  });

  it('removes one channel from its chip', () => {
    const store = mountPage();
    add(store, { channelIds: ['c1', 'c2'] });
    fireEvent.click(screen.getByRole('button', { name: 'Remove Channel c1' }));
    expect(store.whispersIn(globalWhisperScope)[0].channelIds).toEqual(['c2']);
    expect(targetButton().textContent).toBe('1 channel');
  });
});

describe('the editor', () => {
  it('offers no target kind without the right and without a user whisper', () => {
    const store = mountPage();
    add(store, { channelIds: ['c1'] });
    fireEvent.click(targetButton());
    expect(targetButton().getAttribute('aria-expanded')).toBe('true');
    expect(screen.queryByRole('radiogroup')).toBeNull();
    expect(screen.getAllByRole('checkbox').length).toBeGreaterThan(0);
  });

  it('keeps a user whisper\'s kind choice without the right, with "User" disabled', () => {
    const store = mountPage();
    add(store, { userId: 'u-1', userName: 'Ana' });
    expect(targetButton().textContent).toBe('@Ana');
    fireEvent.click(targetButton());
    expect(screen.getByRole('radio', { name: 'User' })).toBeDisabled();
    fireEvent.click(screen.getByRole('radio', { name: 'Channels' }));
    const [whisper] = store.whispersIn(globalWhisperScope);
    expect(whisper.userId).toBeUndefined();
    expect(whisper.userName).toBeUndefined();
  });

  it('clears the channels on "User" before anyone is picked, then lists people once each, by name', () => {
    fake.rights = new Set(['Whisper User']);
    const person = (identity: string, name: string, extra: Partial<VoiceParticipant> = {}) => ({
      identity,
      name,
      avatar: '',
      ...extra,
    });
    fake.presence = {
      c1: [person('u-2', 'Zoe'), person('me', 'Myself'), person('u-3', 'ana')],
      c2: [person('u-2', 'Zoe'), person('u-4', 'Whisperer', { isWhisper: true })],
    };
    const store = mountPage();
    add(store, { channelIds: ['c1', 'c2'] });
    fireEvent.click(targetButton());
    fireEvent.click(screen.getByRole('radio', { name: 'User' }));
    expect(store.whispersIn(globalWhisperScope)[0]).toMatchObject({ channelIds: [] });
    expect(store.whispersIn(globalWhisperScope)[0].userId).toBeUndefined();

    const people = () =>
      screen.getAllByRole('listitem').map((item) => item.querySelector('.truncate')?.textContent);
    expect(people()).toEqual(['ana', 'Zoe']);
    fireEvent.input(screen.getByRole('searchbox', { name: 'Search people…' }), { target: { value: 'ZO' } });
    fireEvent.click(screen.getByRole('button', { name: /Zoe/ }));
    expect(store.whispersIn(globalWhisperScope)[0]).toMatchObject({
      channelIds: [],
      userId: 'u-2',
      userName: 'Zoe',
    });
    expect(screen.getByRole('button', { name: /Zoe/ }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.input(screen.getByRole('searchbox'), { target: { value: 'nobody' } });
    expect(screen.getByText('Nobody in a voice channel matches.')).toBeTruthy();
  });

  it('flips the private switch and shows the chip', () => {
    const store = mountPage();
    add(store);
    fireEvent.click(targetButton());
    fireEvent.click(screen.getByRole('switch', { name: 'Private whisper' }));
    expect(store.whispersIn(globalWhisperScope)[0].private).toBe(true);
    expect(screen.getByText('Private')).toBeTruthy();
  });
});

describe('the page', () => {
  it('opens and scrolls to the whisper a focus request names, from a profile scope', async () => {
    fake.profiles = async () => [{ id: 'p-1', name: 'Officer' }];
    const scrolled: { id: string; options: unknown }[] = [];
    Element.prototype.scrollIntoView = function (this: Element, options?: unknown) {
      scrolled.push({ id: this.id, options });
    };
    const store = mountPage();
    add(store, { name: 'Other' });
    const id = add(store, { name: 'Target' });
    const scope = (await screen.findByRole('combobox')) as HTMLSelectElement;
    fireEvent.change(scope, { target: { value: 'p-1' } });
    expect(screen.queryByRole('textbox', { name: 'Whisper name' })).toBeNull();

    setWhisperFocusRequest(id);
    expect(whisperFocusRequest()).toBeNull();
    expect(scope.value).toBe(globalWhisperScope);
    const expanded = screen.getAllByRole('button', { name: 'Choose who it whispers to', expanded: true });
    expect(expanded).toHaveLength(1);
    await Promise.resolve();
    expect(scrolled).toEqual([{ id: `whisper-row-${id}`, options: { behavior: 'smooth', block: 'center' } }]);
  });

  it('keeps a set per scope, closes the editor on a change and shows no scope without profiles', async () => {
    fake.profiles = async () => [{ id: 'p-1', name: 'Officer' }];
    const store = mountPage();
    add(store, { name: 'Global one' });
    const scope = (await screen.findByRole('combobox')) as HTMLSelectElement;
    fireEvent.click(targetButton());
    fireEvent.change(scope, { target: { value: 'p-1' } });
    expect(screen.getByText(/No whispers/)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Export' })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'New Whisper' }));
    expect(store.whispersIn('p-1').map((w) => w.name)).toEqual(['New Whisper']);
    expect(store.whispersIn(globalWhisperScope).map((w) => w.name)).toEqual(['Global one']);
    fireEvent.change(scope, { target: { value: globalWhisperScope } });
    expect(targetButton().getAttribute('aria-expanded')).toBe('false');
  });

  it('shows no scope select when the profiles fail to load', async () => {
    fake.profiles = async () => {
      throw new Error('offline');
    };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    mountPage();
    await Promise.resolve();
    await Promise.resolve();
    expect(screen.queryByRole('combobox')).toBeNull();
  });
});

describe('the whisper file', () => {
  const fileText = writeWhisperFile([
    { name: 'From file A', bind: { code: 'KeyA' }, channelIds: ['c1'] },
    { name: 'From file B', bind: { code: 'KeyB' }, channelIds: [] },
  ]);

  it.each([
    ['Merge', ['Mine', 'From file A', 'From file B']],
    ['Replace', ['From file A', 'From file B']],
    ['Cancel', ['Mine']],
  ])('%s on the prompt', async (choice, names) => {
    fake.openFile = async () => fileText;
    const store = mountPage();
    add(store, { name: 'Mine' });
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    const prompt = await screen.findByText(/Found 2 whisper/);
    fireEvent.click(screen.getByRole('button', { name: choice }));
    expect(store.whispersIn(globalWhisperScope).map((w) => w.name)).toEqual(names);
    expect(prompt.isConnected).toBe(false);
    expect(fake.toasts).toEqual(
      choice === 'Cancel' ? [] : [{ kind: 'success', key: 'settings.whispers.importSuccess' }],
    );
  });

  it.each([
    ['no JSON', async () => 'not json', [{ kind: 'error', key: 'settings.whispers.importError' }]],
    [
      'a failed read',
      async () => Promise.reject(new Error('denied')),
      [{ kind: 'error', key: 'settings.whispers.importError' }],
    ],
    ['a cancelled pick', async () => null, []],
  ])('imports nothing from %s', async (_, open, toasts) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.openFile = open;
    const store = mountPage();
    add(store, { name: 'Mine' });
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    await waitFor(() => expect(fake.toasts).toEqual(toasts));
    await Promise.resolve();
    expect(screen.queryByText(/Found/)).toBeNull();
    expect(store.whispersIn(globalWhisperScope).map((w) => w.name)).toEqual(['Mine']);
  });

  it.each([
    ['a write', async () => true, [{ kind: 'success', key: 'settings.whispers.exportSuccess' }]],
    ['a cancel', async () => false, []],
    [
      'a failed write',
      async () => Promise.reject(new Error('disk full')),
      [{ kind: 'error', key: 'settings.whispers.exportError' }],
    ],
  ])("exports the scope's text, then reports %s", async (_, save, toasts) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const calls: unknown[][] = [];
    fake.saveFile = async (...args) => {
      calls.push(args);
      return save();
    };
    const store = mountPage();
    add(store, { name: 'Mine', channelIds: ['c1'] });
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0].slice(0, 2)).toEqual([
      'whispers.json',
      writeWhisperFile(store.whispersIn(globalWhisperScope)),
    ]);
    await waitFor(() => expect(fake.toasts).toEqual(toasts));
  });
});
