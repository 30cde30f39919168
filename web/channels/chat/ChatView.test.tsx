import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { createStore } from 'solid-js/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearSessionToken } from '../../foundation/auth/authSession';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { ChatMessage, DmConversation } from '../../voice/realtime/chatStore';
import { ChatView, type ChatHeaderSlots } from './ChatView';

// The stores the view reads, as plain fakes the tests drive.
const fake = vi.hoisted(() => ({ userInfo: (_id: string) => Promise.resolve({}) }) as Record<string, any>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../../voice/sounds/cues', () => ({ playSound: (...args: unknown[]) => fake.played.push(args) }));
vi.mock('../../foundation/api/apiClient', () => ({
  apiClient: { userInfo: (id: string) => fake.userInfo(id) },
}));

let sequence = 0;
const message = (fields: Partial<ChatMessage> = {}): ChatMessage => ({
  id: 'm' + ++sequence,
  room: 'global',
  userId: 'u2',
  name: 'Bea',
  avatar: '',
  content: 'hola',
  ts: Date.UTC(2026, 0, 1, 12, 5),
  ...fields,
});

function setUp(options: { rights?: string[]; gifs?: [boolean, boolean]; header?: ChatHeaderSlots } = {}) {
  const rights = options.rights ?? [];
  const [messages, setMessages] = createStore<Record<string, ChatMessage[]>>({});
  const [active, setActive] = createSignal('global');
  const [connected, setConnected] = createSignal(true);
  const [dms, setDms] = createSignal<DmConversation[]>([]);
  const [offline, setOffline] = createSignal<string[]>([]);
  const [channel, setChannel] = createSignal<string | null>(null);
  const listeners = new Set<(message: ChatMessage) => void>();
  fake.played = [];
  fake.voice = { currentChannelId: channel, deafened: () => false };
  fake.chat = {
    connected,
    me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
    messages,
    presenceByChannel: {},
    dmConversations: dms,
    activeRoom: active,
    setActiveRoom: vi.fn(setActive),
    closeDm: vi.fn(),
    dmPeerOffline: (room: string) => offline().includes(room),
    gifsEnabled: () => options.gifs?.[0] ?? false,
    globalGifs: () => options.gifs?.[1] ?? false,
    sendMessage: vi.fn(),
    dismissMessage: vi.fn(),
    isTimedOut: () => false,
    timeoutUntil: () => null,
    myTimeout: () => null,
    now: () => Date.now(),
    onIncomingMessage: (listener: (message: ChatMessage) => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  fake.roles = {
    can: (flag: string) => rights.includes(flag),
    me: () => ({ id: 'u1', name: 'Ana', roles: [{ id: 'r1' }] }),
    users: () => [{ id: 'u3', name: 'Pol Smith', image: null, roleIds: [] }],
    loadUsers: vi.fn(async () => {}),
    roles: () => [
      { id: 'r1', name: 'Police', color: '#3b82f6', mentionable: true },
      { id: 'r2', name: 'Medics', color: '#ef4444', mentionable: false },
    ],
    everyoneRole: () => ({ id: 'e', name: 'everyone', mentionable: false }),
    topRoleColor: () => undefined,
  };
  fake.channels = { channels: () => [{ type: 'channel', id: 'c1', name: 'Patrol' }] };
  const remove = vi.fn();
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ChatView openers={{ remove }} header={options.header} />
      </ThemeProvider>
    </I18nProvider>
  ));
  const receive = (entry: ChatMessage) => {
    setMessages(entry.room, (room = []) => [...room, entry]);
    for (const listener of listeners) listener(entry);
  };
  return { receive, setActive, setConnected, setDms, setOffline, setChannel, remove, chat: fake.chat };
}

const input = () => document.querySelector<HTMLInputElement>('[data-composer-input]')!;
const type = (text: string) => {
  input().value = text;
  input().setSelectionRange(text.length, text.length);
  fireEvent.input(input());
};
const key = (name: string, extra: KeyboardEventInit = {}) =>
  fireEvent.keyDown(input(), { key: name, ...extra });
const tabLabels = () => [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent);
const anaDm: DmConversation = { room: 'dm_u1_u2', userId: 'u2', name: 'Bea', avatar: '' };

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  clearSessionToken();
  fake.userInfo = vi.fn(async () => ({}));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the chat view', () => {
  it('shows its tabs, gives way to global when the active room loses its tab, and says when it reconnects', () => {
    const view = setUp();
    view.setChannel('c1');
    view.setDms([anaDm]);
    view.setOffline(['dm_u1_u2']);
    expect(tabLabels()).toEqual(['Global', 'Patrol', 'Bea×']);
    expect(document.querySelector('[data-dot="offline"]')).not.toBeNull();
    view.setActive('dm_gone');
    expect(document.querySelector('[aria-selected="true"]')!.getAttribute('data-room')).toBe('global');
    expect(screen.queryByText('Reconnecting…')).toBeNull();
    view.setConnected(false);
    screen.getByText('Reconnecting…');
    expect(input().disabled).toBe(true);
  });

  it.each<[string, [boolean, boolean], string, boolean]>([
    ['hidden in global without global GIFs', [true, false], 'global', false],
    ['shown in global with global GIFs', [true, true], 'global', true],
    ['shown in a direct room', [true, false], 'dm_u1_u2', true],
    ['hidden while GIFs are off', [false, true], 'dm_u1_u2', false],
  ])('has the GIF button %s', (_, gifs, room, shown) => {
    const view = setUp({ gifs });
    view.setDms([anaDm]);
    view.setActive(room);
    expect(document.querySelector('[data-gif-button]') !== null).toBe(shown);
  });

  it.each([
    ['View BOLO', 'global', true],
    ['Manage BOLO', 'global', true],
    ['Manage BOLO', 'channel', false],
    ['View Map', 'global', false],
  ])('with %s in the %s room, shows the BOLO button and pinned card: %s', (right, where, shown) => {
    const bolo = {
      Button: () => <button type="button">bolo-button</button>,
      Pinned: () => <p>pinned-bolo</p>,
    };
    const view = setUp({ rights: [right], header: { bolo } });
    view.setChannel('c1');
    if (where === 'channel') view.setActive('channel_c1');
    expect(screen.queryByText('bolo-button') !== null).toBe(right !== 'View Map');
    expect(screen.queryByText('pinned-bolo') !== null).toBe(shown);
  });

  it('keeps each room its unsent text', () => {
    const view = setUp();
    view.setDms([anaDm]);
    type('half a thought');
    view.setActive('dm_u1_u2');
    expect(input().value).toBe('');
    type('for Bea');
    view.setActive('global');
    expect(input().value).toBe('half a thought');
    view.setActive('dm_u1_u2');
    expect(input().value).toBe('for Bea');
  });

  it('sends on Enter with the reply target and clears both; Escape drops the reply', () => {
    const view = setUp();
    view.receive(message({ id: 'orig', content: 'first' }));
    fireEvent.click(screen.getByText('Reply'));
    expect(document.querySelector('[data-replying]')!.textContent).toContain('first');
    key('Escape');
    expect(document.querySelector('[data-replying]')).toBeNull();
    fireEvent.click(screen.getByText('Reply'));
    type('answer');
    key('Enter', { shiftKey: true });
    expect(view.chat.sendMessage).not.toHaveBeenCalled();
    key('Enter');
    expect(view.chat.sendMessage).toHaveBeenCalledWith('global', 'answer', undefined, 'orig');
    expect([input().value, document.querySelector('[data-replying]')]).toEqual(['', null]);
  });

  it('cuts pasted text at 2000 characters and counts from 1800', () => {
    setUp();
    type('x'.repeat(1799));
    expect(document.querySelector('[data-counter]')).toBeNull();
    type('x'.repeat(2500));
    expect(input().value).toHaveLength(2000);
    const counter = document.querySelector('[data-counter]')!;
    expect([counter.textContent, counter.classList.contains('text-danger')]).toEqual(['2000/2000', true]);
  });

  it('refuses a sixth send within five seconds and counts the oldest down every 100 ms', () => {
    vi.useFakeTimers();
    const view = setUp();
    for (let i = 0; i < 6; i++) {
      if (i > 0) vi.advanceTimersByTime(500);
      type('m' + i);
      key('Enter');
    }
    expect(view.chat.sendMessage).toHaveBeenCalledTimes(5);
    expect(input().value).toBe('m5');
    const countdown = () => document.querySelector('[data-rate-limited]')?.textContent;
    expect(countdown()).toBe('Slow down! You can send again in 2.5 s');
    expect(input().classList.contains('border-red-500')).toBe(true);
    vi.advanceTimersByTime(1200);
    expect(countdown()).toBe('Slow down! You can send again in 1.3 s');
    vi.advanceTimersByTime(1200);
    expect(countdown()).toBe('Slow down! You can send again in 0.1 s');
    vi.advanceTimersByTime(100);
    expect(countdown()).toBeUndefined();
    key('Enter');
    expect(view.chat.sendMessage).toHaveBeenCalledTimes(6);
  });

  it('completes mentions with the arrow keys, Enter and Tab, and closes the list on Escape', () => {
    setUp({ rights: ['Mentionable'] });
    const options = () =>
      [...document.querySelectorAll('[role="option"]')].map((option) => option.textContent);
    type('hi @po');
    expect(options()).toEqual(['@Police', '@Pol Smith']);
    key('ArrowDown');
    key('Enter');
    expect(input().value).toBe('hi @Pol Smith ');
    type('@every');
    expect(options()).toEqual([]);
    type('@me');
    expect(options()).toEqual([]);
    type('@pol');
    key('Tab');
    expect(input().value).toBe('@Police ');
    type('@pol');
    key('Escape');
    expect(options()).toEqual([]);
  });
});

describe('the message rows', () => {
  it('highlights a mention of the member and plays its sound, never for own messages', () => {
    const view = setUp();
    view.receive(message({ id: 'a', content: 'ping @Ana' }));
    view.receive(message({ id: 'b', content: '@police roll' }));
    view.receive(message({ id: 'c', userId: 'u1', content: '@Ana talking to myself' }));
    view.receive(message({ id: 'd', content: 'nobody' }));
    const mentioned = [...document.querySelectorAll('[data-mentioned]')].map((row) =>
      row.getAttribute('data-message-id'),
    );
    expect(mentioned).toEqual(['a', 'b', 'c']);
    expect(fake.played).toEqual([
      ['mention', 0.5],
      ['mention', 0.5],
    ]);
  });

  it('shows an unknown sender as not found, asking for their info once', async () => {
    const view = setUp();
    view.receive(message({ content: 'see <@ghost> and <@ghost>' }));
    expect(document.querySelectorAll('[data-mention="unknown"]')).toHaveLength(2);
    expect(fake.userInfo).toHaveBeenCalledTimes(2);
    expect(fake.userInfo.mock.calls.map(([id]: [string]) => id).sort()).toEqual(['ghost', 'u2']);
  });

  it('scrolls a replied message to the middle, highlights it for 1200 ms, and tells a missing one', () => {
    vi.useFakeTimers();
    const view = setUp();
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    view.receive(message({ id: 'orig', content: 'first' }));
    view.receive(message({ replyToId: 'orig', content: 'second' }));
    view.receive(message({ replyToId: 'gone', content: 'third' }));
    const previews = document.querySelectorAll('[data-reply-preview]');
    expect(previews[1].textContent).toBe("The original message isn't available");
    fireEvent.click(previews[0]);
    expect(scrolled).toHaveBeenCalledWith({ block: 'center' });
    const original = () => document.querySelector('[data-message-id="orig"]')!;
    expect(original().classList.contains('bg-purple-500/20')).toBe(true);
    vi.advanceTimersByTime(1199);
    expect(original().classList.contains('bg-purple-500/20')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(original().classList.contains('bg-purple-500/20')).toBe(false);
  });

  it('asks before a removal, and removes at once with Shift', async () => {
    const view = setUp({ rights: ['Manage Messages'] });
    view.receive(message({ id: 'x', content: 'bad words' }));
    const removeButton = () => document.querySelector<HTMLElement>('[data-message-id="x"] [data-remove]')!;
    fireEvent.click(removeButton());
    expect(view.remove).not.toHaveBeenCalled();
    fireEvent.click(document.querySelector('[data-confirm-remove]')!);
    expect(view.remove).toHaveBeenCalledTimes(1);
    fireEvent.click(removeButton(), { shiftKey: true });
    expect(view.remove).toHaveBeenCalledTimes(2);
    expect(document.querySelector('[data-confirm-remove]')).toBeNull();
  });

  it.each([
    ['join', {}, 'Bea joined'],
    ['move', { from: 'A', to: 'B' }, 'Bea was moved from A to B'],
    ['move', { to: 'B' }, 'Bea was moved to B'],
    ['kick', {}, 'Bea was kicked from the channel'],
  ])('reads a "%s" system line', (kind, fields, expected) => {
    const view = setUp();
    view.receive(message({ userId: 'system', kind, ...fields }));
    expect(document.querySelector('[data-system-line]')!.textContent).toContain(expected);
  });
});

describe('the list', () => {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const sized = (clientHeight: number, scrollHeight: () => number) => {
    const list = document.querySelector<HTMLElement>('[data-message-list]')!;
    Object.defineProperty(list, 'scrollHeight', { get: scrollHeight });
    Object.defineProperty(list, 'clientHeight', { get: () => clientHeight });
    return list;
  };
  const drawn = () =>
    [...document.querySelectorAll('[data-message-list] [data-message-id]')].map((row) =>
      row.getAttribute('data-message-id'),
    );

  it('follows the newest message until the member scrolls away, and again once a scroll ends within 48 px of the bottom', async () => {
    const view = setUp();
    let height = 1000;
    const list = sized(400, () => height);
    view.receive(message());
    await frame();
    expect(list.scrollTop).toBe(1000);
    // Messages that arrive before the list's own scroll event are no scroll away.
    height = 1500;
    fireEvent.scroll(list);
    view.receive(message());
    await frame();
    expect(list.scrollTop).toBe(1500);
    list.scrollTop = 500;
    fireEvent.scroll(list);
    height = 1600;
    view.receive(message());
    await frame();
    expect(list.scrollTop).toBe(500);
    list.scrollTop = 1160;
    fireEvent.scroll(list);
    height = 1700;
    view.receive(message());
    await frame();
    expect(list.scrollTop).toBe(1700);
  });

  it('draws the rows near its viewport: the newest while following, a replied one it jumps to, the oldest once scrolled to', async () => {
    const view = setUp();
    // Rows not measured count 48 px each: 200 of them make 9600 px.
    const list = sized(480, () => 9600);
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    for (let i = 0; i < 199; i++) view.receive(message({ id: 'r' + i }));
    view.receive(message({ id: 'r199', replyToId: 'r0' }));
    fireEvent.scroll(list);
    const ids = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => 'r' + (from + i));
    expect(drawn()).toEqual(ids(177, 200));

    fireEvent.click(document.querySelector('[data-message-id="r199"] [data-reply-preview]')!);
    expect(drawn()).toContain('r0');
    expect(scrolled).toHaveBeenCalledWith({ block: 'center' });
    expect(document.querySelector('[data-message-id="r0"]')!.classList.contains('bg-purple-500/20')).toBe(
      true,
    );

    list.scrollTop = 0;
    fireEvent.scroll(list);
    expect(drawn()).toEqual(ids(0, 23));
    await frame();
    expect(list.scrollTop).toBe(0);
  });
});
