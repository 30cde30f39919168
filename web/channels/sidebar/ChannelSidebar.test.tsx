import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { createStore } from 'solid-js/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enTexts } from '../../i18n/en';
import { I18nProvider } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { flattenTree, readTree, type ChannelListItem } from '../channelTree';
import { createMemberNameStyles } from '../profile/memberNameStyles';
import { StyledName } from '../profile/StyledName';
import { ChannelSidebar, type ChannelSidebarProps, type SidebarOpeners } from './ChannelSidebar';
import { setChannelEditMode } from './editMode';

// The stores the sidebar reads, as plain fakes the tests set.
const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));

const tree = (channels: object[] = []): ChannelListItem[] =>
  flattenTree(
    readTree({
      categories: [
        { id: 'a', name: 'Police', parentId: null, position: 0 },
        { id: 'empty', name: 'Empty', parentId: null, position: 1 },
      ],
      channels: [
        { id: 'c1', name: 'Patrol', categoryId: 'a', position: 0, userLimit: 4, canSetStatus: true },
        { id: 'c2', name: 'Dispatch', categoryId: 'a', position: 1 },
        { id: 'locked', name: 'Vault', categoryId: 'a', position: 2, locked: true },
        ...channels,
      ],
    }),
  );

const member = (identity: string, extra: Partial<VoiceParticipant> = {}): VoiceParticipant => ({
  identity,
  name: identity.toUpperCase(),
  avatar: '',
  isLocal: false,
  isSpeaking: false,
  isMuted: false,
  isDeafened: false,
  ...extra,
});

function setUp(
  rights: string[] = [],
  options: { canPreviewRoles?: boolean; names?: ChannelSidebarProps['names'] } = {},
) {
  const [current, setCurrent] = createSignal<string | null>(null);
  const [presence, setPresence] = createStore<Record<string, VoiceParticipant[]>>({
    c1: [member('u1'), member('u2'), member('u3')],
  });
  const [statuses, setStatuses] = createSignal<Record<string, Record<string, unknown>>>({});
  const [whisperChannels, setWhisperChannels] = createSignal<string[]>([]);
  const [whisperUsers, setWhisperUsers] = createSignal<string[]>([]);
  fake.voice = {
    whisperingTo: whisperChannels,
    whisperingToUsers: whisperUsers,
    currentChannelId: current,
    connecting: () => false,
    speakingIds: () => new Set<string>(),
    speakingFresh: () => false,
    localSpeaking: () => false,
    joinChannel: vi.fn(async (id: string) => void setCurrent(id)),
    leaveChannel: vi.fn(async () => void setCurrent(null)),
    prewarmChannel: vi.fn(),
  };
  fake.chat = {
    presenceByChannel: presence,
    channelCounts: {},
    channelStatuses: statuses,
    dutyStatuses: () => ({}),
    setChannelStatus: vi.fn(),
  };
  fake.roles = {
    can: (flag: string) => rights.includes(flag),
    me: () => ({ canPreviewRoles: options.canPreviewRoles === true }),
    roles: () => [],
    everyoneRole: () => null,
    groups: () => [],
    topRoleColor: () => undefined,
  };
  const [items] = createSignal(tree());
  fake.channels = {
    channels: items,
    addChannel: vi.fn(async () => {}),
    addCategory: vi.fn(async () => {}),
    updateCategory: vi.fn(async () => {}),
    removeChannel: vi.fn(async () => {}),
    removeCategory: vi.fn(async () => {}),
    reorderChannels: vi.fn(async () => {}),
  };
  const openers = { moveMembers: vi.fn(), profileCard: vi.fn(), userMenu: vi.fn() } satisfies SidebarOpeners;
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ChannelSidebar openers={openers} names={options.names} />
      </ThemeProvider>
    </I18nProvider>
  ));
  return {
    voice: fake.voice as Record<string, ReturnType<typeof vi.fn>>,
    chat: fake.chat as { setChannelStatus: ReturnType<typeof vi.fn> },
    channels: fake.channels as Record<string, ReturnType<typeof vi.fn>>,
    openers,
    setCurrent,
    setPresence,
    setStatuses,
    setWhisperChannels,
    setWhisperUsers,
  };
}

const text = (key: TextKey, params: Record<string, string | number> = {}) =>
  enTexts[key].replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));
const row = (id: string) => document.getElementById('channel-item-' + id)!;
const memberRow = (id: string) => document.querySelector(`[data-member-row="${id}"]`)!;
const list = () => document.querySelector('[data-channel-list]')!;
const menuLabels = () =>
  [...document.querySelectorAll('[data-menu="context"] [role="menuitem"]')].map((item) => item.textContent);
const chooseItem = (label: string) => fireEvent.click(screen.getByRole('menuitem', { name: label }));
const selectedRows = () =>
  [...document.querySelectorAll('[data-member-row][aria-selected="true"]')].map((item) =>
    item.getAttribute('data-member-row'),
  );

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  setChannelEditMode(false);
  localStorage.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('menus by role', () => {
  it.each([
    ['no right: no background menu', [], false, []],
    ['"View All Users" only', ['View All Users'], false, ['sidebar.serverUsers']],
    [
      '"View Connected Users" and role preview',
      ['View Connected Users'],
      true,
      ['sidebar.connectedUsers', 'rolePreview.open'],
    ],
    [
      '"Manage Channels" outside edit mode',
      ['Manage Channels'],
      false,
      ['sidebar.enableEditMode', 'sidebar.editRoles'],
    ],
  ] as const)('%s', (_, rights, canPreviewRoles, keys) => {
    setUp([...rights], { canPreviewRoles });
    fireEvent.contextMenu(list());
    expect(menuLabels()).toEqual(keys.map((key) => text(key)));
  });

  it('in edit mode a manager creates categories and channels from the background', () => {
    setUp(['Manage Channels']);
    fireEvent.contextMenu(list());
    chooseItem(text('sidebar.enableEditMode'));
    expect(document.querySelector('[data-edit-banner]')).not.toBeNull();
    fireEvent.contextMenu(list());
    expect(menuLabels()).toEqual(
      (['sidebar.createCategory', 'sidebar.createChannel', 'sidebar.editRoles'] as const).map((key) =>
        text(key),
      ),
    );
  });

  it('a channel menu is offered only with a right there', () => {
    setUp([]);
    fireEvent.contextMenu(row('c2'));
    expect(menuLabels()).toEqual([]);
    // Patrol lets the member set its status only from inside it.
    fireEvent.contextMenu(row('c1'));
    expect(menuLabels()).toEqual([]);
  });

  it('a manager sees empty categories; a member does not', () => {
    setUp(['Manage Channels']);
    expect(document.querySelector('[data-category-id="empty"]')).not.toBeNull();
    cleanup();
    setUp([]);
    expect(document.querySelector('[data-category-id="empty"]')).toBeNull();
    expect(document.querySelector('[data-category-id="a"]')).not.toBeNull();
  });
});

describe('joining', () => {
  it('a click joins, a click on the current channel leaves, a locked channel ignores both', () => {
    const { voice } = setUp();
    fireEvent.click(row('c2'));
    expect(voice.joinChannel).toHaveBeenCalledWith('c2');
    fireEvent.click(row('c2'));
    expect(voice.leaveChannel).toHaveBeenCalledTimes(1);
    fireEvent.click(row('locked'));
    fireEvent.dblClick(row('locked'));
    expect(voice.joinChannel).toHaveBeenCalledTimes(1);
    expect(row('locked').title).toBe(text('sidebar.lockedTitle'));
  });

  it('with double-click join on, a single click does nothing and a double click joins', () => {
    localStorage.setItem('tolvo-double-click-join', 'true');
    const { voice } = setUp();
    fireEvent.click(row('c2'));
    expect(voice.joinChannel).not.toHaveBeenCalled();
    fireEvent.dblClick(row('c2'));
    expect(voice.joinChannel).toHaveBeenCalledWith('c2');
  });

  it('resting 200 ms on a channel pre-warms it; leaving earlier does not, nor resting on a locked one', () => {
    vi.useFakeTimers();
    const { voice } = setUp();
    fireEvent.pointerEnter(row('c2'));
    vi.advanceTimersByTime(150);
    fireEvent.pointerLeave(row('c2'));
    vi.advanceTimersByTime(500);
    fireEvent.pointerEnter(row('locked'));
    vi.advanceTimersByTime(500);
    expect(voice.prewarmChannel).not.toHaveBeenCalled();
    fireEvent.pointerEnter(row('c2'));
    vi.advanceTimersByTime(200);
    expect(voice.prewarmChannel).toHaveBeenCalledWith('c2');
  });
});

describe('channel rows', () => {
  it('show the count against the limit and a status cut at 64 characters, titled with its author', () => {
    const { setStatuses } = setUp();
    expect(row('c1').querySelector('[data-count]')?.textContent).toBe('3/4');
    setStatuses({ c1: { channelId: 'c1', text: 'x'.repeat(80), byName: 'Ana' } });
    const status = row('c1').querySelector('[data-status]')!;
    expect(status.textContent).toBe('x'.repeat(64));
    expect(status.getAttribute('title')).toBe(text('sidebar.statusBy', { name: 'Ana' }));
  });

  it('collapsing a category hides its channels but not the current one', () => {
    const { setCurrent } = setUp();
    setCurrent('c2');
    fireEvent.click(document.querySelector('[data-category-id="a"]')!);
    expect([...document.querySelectorAll('[data-channel-id]')].map((item) => item.id)).toEqual([
      'channel-item-c2',
    ]);
    expect(JSON.parse(localStorage.getItem('tolvo-collapsed-categories')!)).toEqual({ a: true });
  });
});

describe('whisper marks', () => {
  it('outline the channel whispered into and label the members whispered to, following the whisper', () => {
    const view = setUp();
    const outlined = () =>
      [...document.querySelectorAll('.outline-purple-500')].map((el) => el.closest('[id]')?.id);
    expect(outlined()).toEqual([]);
    expect(memberRow('u2').textContent).not.toContain(text('sidebar.whisperingTo'));
    view.setWhisperChannels(['c2']);
    view.setWhisperUsers(['u2']);
    expect(outlined()).toEqual(['channel-item-c2']);
    expect(memberRow('u2').textContent).toContain(text('sidebar.whisperingTo'));
    expect(memberRow('u1').textContent).not.toContain(text('sidebar.whisperingTo'));
    view.setWhisperChannels([]);
    view.setWhisperUsers([]);
    expect(outlined()).toEqual([]);
    expect(memberRow('u2').textContent).not.toContain(text('sidebar.whisperingTo'));
  });
});

describe('name styles', () => {
  it("draw each member's name in their style, the row's state colour over the style's own", async () => {
    const asked: string[] = [];
    const names = {
      Text: StyledName,
      styleOf: createMemberNameStyles(async (userId) => {
        asked.push(userId);
        return userId === 'u2'
          ? { style: { name: { font: 'pixel', effect: 'neon', color1: '#ff0000' } } }
          : {};
      }),
    };
    const view = setUp([], { names });
    const styled = () => memberRow('u2').querySelector('[data-styled-name]');
    await waitFor(() => expect(styled()).not.toBeNull());
    expect(styled()!.className).toMatch(/name-font-pixel.*name-fx-neon|name-fx-neon.*name-font-pixel/);
    expect(memberRow('u2').textContent).toContain('U2');
    expect(memberRow('u1').querySelector('[data-styled-name]')).toBeNull();
    expect(memberRow('u1').textContent).toContain('U1');
    expect(asked).toEqual(['u1', 'u2', 'u3']);

    view.setPresence('c1', 1, 'isSpeaking', true);
    expect(styled()!.className).toContain('name-font-pixel');
    expect(styled()!.className).not.toContain('name-fx-neon');
    expect(asked).toHaveLength(3);
  });
});

describe('member rows', () => {
  it('Shift without an anchor toggles one; Ctrl toggles; Shift then takes the range from the anchor', () => {
    setUp();
    fireEvent.click(memberRow('u2'), { shiftKey: true });
    expect(selectedRows()).toEqual(['u2']);
    fireEvent.click(memberRow('u2'), { ctrlKey: true });
    expect(selectedRows()).toEqual([]);
    fireEvent.click(memberRow('u1'), { ctrlKey: true });
    fireEvent.click(memberRow('u3'), { shiftKey: true });
    expect(selectedRows()).toEqual(['u1', 'u2', 'u3']);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(selectedRows()).toEqual([]);
  });

  it('a plain click opens the profile card with the state; a right click the user menu for the selection', () => {
    const { openers, setPresence } = setUp();
    setPresence('c1', 0, 'isMuted', true);
    fireEvent.click(memberRow('u1'));
    expect(openers.profileCard).toHaveBeenCalledWith(
      expect.objectContaining({ identity: 'u1' }),
      expect.anything(),
      {
        muted: true,
        deafened: false,
        speaking: false,
      },
    );
    expect(memberRow('u1').getAttribute('data-tone')).toBe('muted');
    fireEvent.click(memberRow('u2'), { ctrlKey: true });
    fireEvent.click(memberRow('u3'), { ctrlKey: true });
    fireEvent.contextMenu(memberRow('u3'));
    // The member right-clicked comes first, the rest of the selection after.
    expect(openers.userMenu.mock.calls[0][0].map((entry: VoiceParticipant) => entry.identity)).toEqual([
      'u3',
      'u2',
    ]);
  });

  it('the move-selected item moves the selection into the channel and clears it', () => {
    const { openers, setCurrent } = setUp(['Manage Channels']);
    setCurrent('c1');
    fireEvent.click(memberRow('u1'), { ctrlKey: true });
    fireEvent.contextMenu(row('c2'));
    chooseItem(text('sidebar.moveSelectedHere', { count: 1 }));
    expect(openers.moveMembers).toHaveBeenCalledWith(
      [{ userId: 'u1', fromChannel: 'c1', isLocal: false }],
      'c2',
      expect.any(Function),
    );
    expect(selectedRows()).toEqual([]);
  });
});

describe('native drops of members', () => {
  const drop = (data: string) => {
    const transfer = { types: ['text/tolvo-user'], getData: () => data, dropEffect: 'none' };
    fireEvent.drop(row('c2'), { dataTransfer: transfer });
  };

  it('move well-formed entries and nobody for anything else', () => {
    const { openers } = setUp();
    drop('{"userId":5}');
    drop('not json');
    expect(openers.moveMembers).not.toHaveBeenCalled();
    drop(JSON.stringify([{ userId: 'u9', fromChannel: null, isLocal: false }, { userId: 'x' }]));
    expect(openers.moveMembers).toHaveBeenCalledWith(
      [{ userId: 'u9', fromChannel: null, isLocal: false }],
      'c2',
      expect.any(Function),
    );
  });
});

describe('the small edit dialog', () => {
  it('a status of only blanks clears the status', () => {
    const { chat, setCurrent } = setUp();
    setCurrent('c1');
    fireEvent.contextMenu(row('c1'));
    chooseItem(text('sidebar.setStatus'));
    fireEvent.input(screen.getByLabelText(text('sidebar.status')), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: text('common.save') }));
    expect(chat.setChannelStatus).toHaveBeenCalledWith('c1', '');
    expect(document.querySelector('[data-dialog="sidebar-edit"]')).toBeNull();
  });

  it('a create-channel dialog with an empty name stays open; Enter saves a named one', () => {
    const { channels } = setUp(['Manage Channels']);
    setChannelEditMode(true);
    fireEvent.contextMenu(document.querySelector('[data-category-id="a"]')!);
    chooseItem(text('sidebar.createChannel'));
    fireEvent.click(screen.getByRole('button', { name: text('common.save') }));
    expect(document.querySelector('[data-dialog="sidebar-edit"]')).not.toBeNull();
    expect(channels.addChannel).not.toHaveBeenCalled();
    fireEvent.input(screen.getByLabelText(text('sidebar.userLimit')), { target: { value: 'many' } });
    const name = screen.getByLabelText(text('sidebar.name'));
    fireEvent.input(name, { target: { value: ' Traffic ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(channels.addChannel).toHaveBeenCalledWith('a', 'Traffic', 0);
    expect(document.querySelector('[data-dialog="sidebar-edit"]')).toBeNull();
  });
});
