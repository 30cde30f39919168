// The left column of the main window: the channel tree with the members in each channel, joining and
// pre-warming, moving members by dragging, the edit mode, the context menus and the small dialogs.
import {
  createMemo,
  createSignal,
  For,
  Match,
  onCleanup,
  Show,
  Switch,
  type Component,
  type JSX,
} from 'solid-js';
import { Portal } from 'solid-js/web';
import { apiClient } from '../../foundation/api/apiClient';
import { refusalKey } from '../../foundation/api/errors';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useDesign, useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { openRolePreviewPicker } from '../../voice/rolePreview';
import { useVoice } from '../../voice/VoiceProvider';
import type { ChannelItem, SeparatorItem } from '../channelTree';
import { useChannels } from '../ChannelProvider';
import type { NameStyleOf } from '../profile/memberNameStyles';
import type { StyledNameProps } from '../profile/StyledName';
import { RolesEditor } from '../roles/editor/RolesEditor';
import { useRoles } from '../roles/RoleProvider';
import { CategorySettingsDialog } from '../settings/CategorySettingsDialog';
import { ChannelSettingsDialog } from '../settings/ChannelSettingsDialog';
import { autoScrollStep } from './autoScroll';
import { ChannelRow } from './ChannelRow';
import { ConnectedUsersDialog } from './ConnectedUsersDialog';
import { ContextMenu, type MenuItem } from './ContextMenu';
import { EditModeList } from './EditModeList';
import { channelEditMode, setChannelEditMode } from './editMode';
import { createMemberDrag } from './memberDrag';
import { createMemberSelection } from './memberSelection';
import { readMoveEntries, USER_DRAG_TYPE, type MoveEntry } from './moveEntries';
import { isSpeaking } from '../../voice/realtime/whoSpeaks';
import { ParticipantRow } from './ParticipantRow';
import { ServerUsersDialog } from './ServerUsersDialog';
import {
  backgroundMenu,
  categoryMenu,
  channelMenu,
  type MenuEntry,
  type MenuRights,
  type SidebarActions,
} from './sidebarMenus';
import { SidebarEditDialog, type EditRequest } from './SidebarEditDialog';
import { clampSidebarWidth, readSidebarWidth } from './sidebarWidth';
import { readCollapsed, storeCollapsed, visibleRows, type VisibleRow } from './visibility';

const PREWARM_MS = 200;
const NATIVE_DRAG_OUTSIDE = 40;

/** What other parts of the radio open from the sidebar, each where it has been built. */
export interface SidebarOpeners {
  /** The user menu for these members at the pointer. */
  userMenu?: (members: VoiceParticipant[], channelId: string, event: MouseEvent) => void;
  profileCard?: (
    member: VoiceParticipant,
    event: MouseEvent,
    state: { muted: boolean; deafened: boolean; speaking: boolean },
  ) => void;
  /** Moves members into a channel; `join` lets the local member follow. */
  moveMembers?: (entries: MoveEntry[], channelId: string, join: (channelId: string) => Promise<void>) => void;
}

export interface ChannelSidebarProps {
  onOpenSettings?: () => void;
  openers?: SidebarOpeners;
  /** The voice status area under the list. */
  VoiceStatus?: Component;
  UserPanel?: Component<{ onOpenSettings?: () => void }>;
  /** The members' names in their name styles. */
  names?: { Text: Component<StyledNameProps>; styleOf: NameStyleOf };
}

type Dialog =
  | { kind: 'edit'; request: EditRequest }
  | { kind: 'roles' }
  | { kind: 'serverUsers' }
  | { kind: 'connectedUsers' }
  | { kind: 'channelSettings'; channel: ChannelItem }
  | { kind: 'categorySettings'; category: SeparatorItem };

interface OpenMenu {
  x: number;
  y: number;
  items: MenuItem[];
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

export function ChannelSidebar(props: ChannelSidebarProps): JSX.Element {
  const { t } = useI18n();
  const theme = useTheme();
  const design = useDesign();
  const store = useChannels();
  const chat = useChat();
  const roles = useRoles();
  const voice = useVoice();
  const selection = createMemberSelection();
  let list: HTMLDivElement | undefined;

  const [width, setWidth] = createSignal(readSidebarWidth(window.innerWidth));
  const onResize = () => setWidth((current) => clampSidebarWidth(current, window.innerWidth));
  window.addEventListener('resize', onResize);

  const [collapsed, setCollapsed] = createSignal(readCollapsed());
  function toggleCategory(id: string) {
    const next = { ...collapsed(), [id]: !collapsed()[id] };
    setCollapsed(next);
    storeCollapsed(next);
  }

  const rights = (): MenuRights => ({
    manageChannels: roles.can('Manage Channels'),
    viewAllUsers: roles.can('View All Users'),
    viewConnectedUsers: roles.can('View Connected Users'),
    canPreviewRoles: roles.me()?.canPreviewRoles === true,
    editMode: channelEditMode() && roles.can('Manage Channels'),
  });
  const rows = createMemo<VisibleRow[]>((previous) =>
    visibleRows(
      {
        items: store.channels(),
        collapsed: collapsed(),
        canManageChannels: roles.can('Manage Channels'),
        currentChannelId: voice.currentChannelId(),
      },
      previous,
    ),
  );
  const compact = () => design() === 'ts3';
  const channelIndent = (depth: number) => 12 * depth + (compact() ? 16 : 8);

  const [menu, setMenu] = createSignal<OpenMenu | null>(null);
  const [dialog, setDialog] = createSignal<Dialog | null>(null);
  const closeDialog = () => setDialog(null);

  function openMenu(event: MouseEvent, entries: MenuEntry[]) {
    if (entries.length === 0) return;
    setMenu({
      x: event.clientX,
      y: event.clientY,
      items: entries.map((entry) => ({
        label: t(entry.key, entry.params),
        danger: entry.danger,
        action: entry.run,
      })),
    });
  }

  // Joining and pre-warming.
  let prewarmTimer: ReturnType<typeof setTimeout> | undefined;
  const cancelPrewarm = () => clearTimeout(prewarmTimer);
  function rest(channel: ChannelItem) {
    cancelPrewarm();
    if (channel.locked || channel.id === voice.currentChannelId()) return;
    prewarmTimer = setTimeout(() => voice.prewarmChannel(channel.id), PREWARM_MS);
  }
  function joinOrLeave(channel: ChannelItem) {
    if (channel.locked) return;
    if (channel.id === voice.currentChannelId()) void voice.leaveChannel();
    else void voice.joinChannel(channel.id);
  }

  // Moving members.
  function moveTo(entries: MoveEntry[], channelId: string) {
    if (entries.length === 0) return;
    props.openers?.moveMembers?.(entries, channelId, (id) => voice.joinChannel(id));
    selection.clear();
  }
  const drag = createMemberDrag({ list: () => list, onDrop: moveTo });
  const acceptsUsers = (event: DragEvent) => event.dataTransfer?.types.includes(USER_DRAG_TYPE) === true;
  function onChannelDragOver(event: DragEvent) {
    if (!acceptsUsers(event)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
  }
  function onChannelDrop(event: DragEvent, channel: ChannelItem) {
    if (!acceptsUsers(event)) return;
    event.preventDefault();
    moveTo(readMoveEntries(event.dataTransfer?.getData(USER_DRAG_TYPE) ?? ''), channel.id);
  }
  // Native drags near the list's edges scroll it, as pointer drags do, with the zones reaching outside it.
  let nativeScroll = 0;
  let nativeFrame = 0;
  function scrollNative() {
    if (nativeScroll !== 0 && list) list.scrollTop += nativeScroll;
    nativeFrame = nativeScroll === 0 ? 0 : requestAnimationFrame(scrollNative);
  }
  function onDocumentDragOver(event: DragEvent) {
    nativeScroll =
      acceptsUsers(event) && list
        ? autoScrollStep(event.clientX, event.clientY, list.getBoundingClientRect(), NATIVE_DRAG_OUTSIDE)
        : 0;
    if (nativeScroll !== 0 && nativeFrame === 0) nativeFrame = requestAnimationFrame(scrollNative);
  }
  const stopNativeScroll = () => (nativeScroll = 0);
  document.addEventListener('dragover', onDocumentDragOver);
  document.addEventListener('dragend', stopNativeScroll);
  document.addEventListener('drop', stopNativeScroll);

  // Selection ends with Escape and with a plain pointer down outside member rows and the list.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') selection.clear();
  };
  const onPointerDownAnywhere = (event: PointerEvent) => {
    if (event.shiftKey || event.ctrlKey || event.metaKey) return;
    const target = event.target as Element | null;
    if (target?.closest('[data-member-row]') || (list && list.contains(target))) return;
    selection.clear();
  };
  window.addEventListener('keydown', onKeyDown);
  document.addEventListener('pointerdown', onPointerDownAnywhere, true);
  onCleanup(() => {
    cancelPrewarm();
    cancelAnimationFrame(nativeFrame);
    window.removeEventListener('resize', onResize);
    window.removeEventListener('keydown', onKeyDown);
    document.removeEventListener('pointerdown', onPointerDownAnywhere, true);
    document.removeEventListener('dragover', onDocumentDragOver);
    document.removeEventListener('dragend', stopNativeScroll);
    document.removeEventListener('drop', stopNativeScroll);
  });

  const statusOf = (channelId: string) => {
    const record = chat.channelStatuses()[channelId];
    const text = textOf(record?.text);
    return text.trim() === '' ? null : { text, byName: textOf(record?.byName) };
  };

  async function confirmed(label: MenuEntry['key'], message: MenuEntry['key']) {
    return confirmDialog({ titleKey: label, messageKey: message, confirmKey: 'common.delete', danger: true });
  }

  const actions: SidebarActions = {
    createCategory: (parentId) => setDialog({ kind: 'edit', request: { kind: 'createCategory', parentId } }),
    createChannel: (categoryId) =>
      setDialog({ kind: 'edit', request: { kind: 'createChannel', categoryId } }),
    editRoles: () => setDialog({ kind: 'roles' }),
    enableEditMode: () => setChannelEditMode(true),
    serverUsers: () => setDialog({ kind: 'serverUsers' }),
    connectedUsers: () => setDialog({ kind: 'connectedUsers' }),
    previewRoles: () => openRolePreviewPicker(),
    editCategory: (category) => setDialog({ kind: 'edit', request: { kind: 'editCategory', category } }),
    categorySettings: (category) => setDialog({ kind: 'categorySettings', category }),
    async clearCategoryPerms(category) {
      if (!(await confirmed('sidebar.clearCategoryPerms', 'sidebar.clearCategoryPermsConfirm'))) return;
      try {
        await apiClient.clearCategoryOverrides(category.id);
        pushToast({ kind: 'success', key: 'sidebar.clearCategoryPermsDone' });
      } catch (error) {
        console.error('clearCategoryOverrides failed', error);
        pushToast({
          kind: 'error',
          key: refusalKey(error, 'sidebar.changeDenied', 'sidebar.clearCategoryPermsFailed'),
        });
      }
    },
    async deleteCategory(category) {
      if (await confirmed('sidebar.deleteCategory', 'sidebar.deleteCategoryConfirm'))
        void store.removeCategory(category.id);
    },
    moveSelectedHere: (channel) => moveTo(selection.entries(), channel.id),
    setStatus: (channel) =>
      setDialog({
        kind: 'edit',
        request: { kind: 'status', channel, text: statusOf(channel.id)?.text ?? '' },
      }),
    clearStatus: (channel) => chat.setChannelStatus(channel.id, ''),
    editChannel: (channel) => setDialog({ kind: 'channelSettings', channel }),
    async deleteChannel(channel) {
      if (await confirmed('sidebar.deleteChannel', 'sidebar.deleteChannelConfirm'))
        void store.removeChannel(channel.id);
    },
  };

  function participantsOf(channelId: string): VoiceParticipant[] {
    return chat.presenceByChannel[channelId] ?? [];
  }
  const entryOf = (participant: VoiceParticipant, channelId: string): MoveEntry => ({
    userId: participant.identity,
    fromChannel: channelId,
    isLocal: participant.isLocal,
  });

  function Participants(rowProps: { channel: ChannelItem; indent: number }) {
    const inCurrent = () => rowProps.channel.id === voice.currentChannelId();
    const members = () => participantsOf(rowProps.channel.id);
    const speaking = (member: VoiceParticipant) =>
      isSpeaking(member, inCurrent(), {
        speakingIds: voice.speakingIds(),
        speakingFresh: voice.speakingFresh(),
        localSpeaking: voice.localSpeaking(),
      });
    function click(member: VoiceParticipant, event: MouseEvent) {
      const entry = entryOf(member, rowProps.channel.id);
      if (event.shiftKey && !event.ctrlKey && !event.metaKey) {
        selection.extendTo(
          entry,
          members().map((other) => entryOf(other, rowProps.channel.id)),
        );
      } else if (event.ctrlKey || event.metaKey) {
        selection.toggle(entry);
      } else if (member.isBot) {
        props.openers?.userMenu?.([member], rowProps.channel.id, event);
      } else {
        props.openers?.profileCard?.(member, event, {
          muted: member.isMuted,
          deafened: member.isDeafened,
          speaking: speaking(member),
        });
      }
    }
    function menuFor(member: VoiceParticipant, event: MouseEvent) {
      // The member clicked comes first: the menu is theirs, the others move with them.
      const chosen = selection.isSelected(member.identity)
        ? [
            member,
            ...Object.values(chat.presenceByChannel)
              .flat()
              .filter((other) => other.identity !== member.identity && selection.isSelected(other.identity)),
          ]
        : [member];
      props.openers?.userMenu?.(chosen, rowProps.channel.id, event);
    }
    return (
      <For each={members()}>
        {(member) => (
          <ParticipantRow
            participant={member}
            speaking={speaking(member)}
            whisperTarget={voice.whisperingToUsers().includes(member.identity)}
            selected={selection.isSelected(member.identity)}
            duty={chat.dutyStatuses()[member.identity]}
            NameText={props.names?.Text}
            nameStyle={member.isBot ? undefined : props.names?.styleOf(member.identity)}
            indent={rowProps.indent + 16}
            onClick={(event) => click(member, event)}
            onContextMenu={(event) => menuFor(member, event)}
            onPointerDown={(event) =>
              drag.begin(event, () =>
                selection.isSelected(member.identity)
                  ? selection.entries()
                  : [entryOf(member, rowProps.channel.id)],
              )
            }
          />
        )}
      </For>
    );
  }

  function Channel(rowProps: { channel: ChannelItem; depth: number }) {
    const channel = () => rowProps.channel;
    const count = () => chat.channelCounts[channel().id] ?? participantsOf(channel().id).length;
    const current = () => channel().id === voice.currentChannelId();
    return (
      <div>
        <ChannelRow
          channel={channel()}
          indent={channelIndent(rowProps.depth)}
          current={current()}
          connecting={voice.connecting() && current()}
          count={count()}
          status={statusOf(channel().id)}
          whisperedInto={voice.whisperingTo().includes(channel().id)}
          dropTarget={drag.overChannel() === channel().id}
          onClick={() => {
            if (!theme.doubleClickJoin()) joinOrLeave(channel());
          }}
          onDoubleClick={() => {
            if (theme.doubleClickJoin()) joinOrLeave(channel());
          }}
          onRest={() => rest(channel())}
          onLeave={cancelPrewarm}
          onContextMenu={(event) =>
            openMenu(
              event,
              channelMenu(
                rights(),
                channel(),
                {
                  selectedCount: selection.selected().size,
                  inChannel: current(),
                  hasStatus: statusOf(channel().id) !== null,
                },
                actions,
              ),
            )
          }
          onDragOver={onChannelDragOver}
          onDrop={(event) => onChannelDrop(event, channel())}
        />
        <Participants channel={channel()} indent={channelIndent(rowProps.depth)} />
      </div>
    );
  }

  function Category(rowProps: { category: SeparatorItem; collapsed: boolean; directChannels: number }) {
    const category = () => rowProps.category;
    return (
      <button
        type="button"
        data-category-id={category().id}
        aria-expanded={!rowProps.collapsed}
        class="flex w-full items-center gap-1 py-1 pr-2 text-left text-xs font-semibold uppercase tracking-wide text-fg-muted hover:text-fg"
        style={{ 'padding-left': `${12 * category().depth + 4}px`, color: category().color ?? undefined }}
        onClick={() => toggleCategory(category().id)}
        onContextMenu={(event) => {
          event.preventDefault();
          event.stopPropagation();
          openMenu(event, categoryMenu(rights(), category(), actions));
        }}
      >
        <span aria-hidden="true">{rowProps.collapsed ? '▸' : '▾'}</span>
        <Show when={category().icon}>
          <span>{category().icon}</span>
        </Show>
        <span class="truncate">{category().label}</span>
        <Show when={rowProps.collapsed}>
          <span data-collapsed-count class="ml-auto tabular-nums">
            {rowProps.directChannels}
          </span>
        </Show>
      </button>
    );
  }

  const dragLabel = () => {
    const view = drag.view();
    if (!view) return '';
    if (view.entries.length > 1) return t('sidebar.dragMoveMany', { count: view.entries.length });
    const only = view.entries[0];
    const name =
      Object.values(chat.presenceByChannel)
        .flat()
        .find((member) => member.identity === only?.userId)?.name ?? only?.userId;
    return t('sidebar.dragMoveOne', { name: name ?? '' });
  };

  return (
    <aside
      data-view="channel-sidebar"
      data-design={compact() ? 'ts3' : 'default'}
      class={cx('flex h-full min-h-0 shrink-0 flex-col border-r border-fg/10', compact() && 'text-[13px]')}
      style={{ width: `${width()}px` }}
    >
      <Show when={rights().editMode}>
        <div data-edit-banner class="flex items-center gap-2 bg-amber-500/15 px-3 py-1.5 text-xs">
          <span class="flex-1">{t('sidebar.editModeOn')}</span>
          <button type="button" class="font-semibold underline" onClick={() => setChannelEditMode(false)}>
            {t('sidebar.editModeExit')}
          </button>
        </div>
      </Show>
      <div
        ref={list}
        data-channel-list
        class="min-h-0 flex-1 overflow-y-auto px-1 py-2"
        onContextMenu={(event) => {
          event.preventDefault();
          openMenu(event, backgroundMenu(rights(), actions));
        }}
      >
        <Show
          when={rights().editMode}
          fallback={
            <For each={rows()}>
              {/* A row object keeps its kind: a change makes a new row, so no switch has to follow it. */}
              {(row) =>
                row.kind === 'category' ? (
                  <Category
                    category={row.item}
                    collapsed={row.collapsed}
                    directChannels={row.directChannels}
                  />
                ) : (
                  <Channel channel={row.item} depth={row.depth} />
                )
              }
            </For>
          }
        >
          <EditModeList
            rows={rows()}
            list={() => list}
            onReorder={(dragged, target) => void store.reorderChannels(dragged, target)}
            renderCategory={(row) => (
              <Category category={row.item} collapsed={row.collapsed} directChannels={row.directChannels} />
            )}
            renderChannel={(row) => <Channel channel={row.item} depth={row.depth} />}
          />
        </Show>
      </div>
      <Show when={props.VoiceStatus}>{(VoiceStatus) => VoiceStatus()({})}</Show>
      <Show when={props.UserPanel}>
        {(UserPanel) => UserPanel()({ onOpenSettings: props.onOpenSettings })}
      </Show>

      <Show when={drag.view()}>
        {(view) => (
          <Portal>
            <div
              data-drag-label
              class="pointer-events-none fixed z-[300] rounded bg-sky-700 px-2 py-1 text-xs text-white shadow"
              style={{ left: `${view().x + 14}px`, top: `${view().y + 12}px` }}
            >
              {dragLabel()}
            </div>
          </Portal>
        )}
      </Show>
      <Show when={menu()}>
        {(open) => (
          <ContextMenu x={open().x} y={open().y} items={open().items} onClose={() => setMenu(null)} />
        )}
      </Show>
      <Show when={dialog()}>
        {(shown) => (
          <Switch>
            <Match when={shown().kind === 'edit' && (shown() as Extract<Dialog, { kind: 'edit' }>)}>
              {(edit) => <SidebarEditDialog request={edit().request} onClose={closeDialog} />}
            </Match>
            <Match when={shown().kind === 'roles'}>
              <RolesEditor isOpen onClose={closeDialog} />
            </Match>
            <Match when={shown().kind === 'serverUsers'}>
              <ServerUsersDialog onClose={closeDialog} />
            </Match>
            <Match when={shown().kind === 'connectedUsers'}>
              <ConnectedUsersDialog onClose={closeDialog} />
            </Match>
            <Match
              when={
                shown().kind === 'channelSettings' &&
                (shown() as Extract<Dialog, { kind: 'channelSettings' }>)
              }
            >
              {(settings) => (
                <ChannelSettingsDialog
                  channel={settings().channel}
                  roles={roles.roles()}
                  everyoneRole={roles.everyoneRole()}
                  groups={roles.groups()}
                  onClose={closeDialog}
                />
              )}
            </Match>
            <Match
              when={
                shown().kind === 'categorySettings' &&
                (shown() as Extract<Dialog, { kind: 'categorySettings' }>)
              }
            >
              {(settings) => (
                <CategorySettingsDialog
                  category={settings().category}
                  roles={roles.roles()}
                  everyoneRole={roles.everyoneRole()}
                  groups={roles.groups()}
                  onClose={closeDialog}
                />
              )}
            </Match>
          </Switch>
        )}
      </Show>
    </aside>
  );
}
