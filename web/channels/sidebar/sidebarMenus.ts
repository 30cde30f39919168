// The items of the sidebar's context menus, by the member's rights. An empty list means no menu opens.
import type { TextParams } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import type { ChannelItem, SeparatorItem } from '../channelTree';

export interface MenuEntry {
  key: TextKey;
  params?: TextParams;
  danger?: boolean;
  run: () => void;
}

export interface MenuRights {
  manageChannels: boolean;
  viewAllUsers: boolean;
  viewConnectedUsers: boolean;
  canPreviewRoles: boolean;
  editMode: boolean;
}

export interface SidebarActions {
  createCategory(parentId: string | null): void;
  createChannel(categoryId: string | null): void;
  editRoles(): void;
  enableEditMode(): void;
  serverUsers(): void;
  connectedUsers(): void;
  previewRoles(): void;
  editCategory(category: SeparatorItem): void;
  categorySettings(category: SeparatorItem): void;
  clearCategoryPerms(category: SeparatorItem): void;
  deleteCategory(category: SeparatorItem): void;
  moveSelectedHere(channel: ChannelItem): void;
  setStatus(channel: ChannelItem): void;
  clearStatus(channel: ChannelItem): void;
  editChannel(channel: ChannelItem): void;
  deleteChannel(channel: ChannelItem): void;
}

const entry = (key: TextKey, run: () => void, extra: Partial<MenuEntry> = {}): MenuEntry => ({
  key,
  run,
  ...extra,
});

export function backgroundMenu(rights: MenuRights, actions: SidebarActions): MenuEntry[] {
  const items: MenuEntry[] = [];
  if (rights.manageChannels && rights.editMode) {
    items.push(
      entry('sidebar.createCategory', () => actions.createCategory(null)),
      entry('sidebar.createChannel', () => actions.createChannel(null)),
    );
  } else if (rights.manageChannels) {
    items.push(entry('sidebar.enableEditMode', actions.enableEditMode));
  }
  if (rights.manageChannels) items.push(entry('sidebar.editRoles', actions.editRoles));
  if (rights.viewAllUsers) items.push(entry('sidebar.serverUsers', actions.serverUsers));
  if (rights.viewConnectedUsers) items.push(entry('sidebar.connectedUsers', actions.connectedUsers));
  if (rights.canPreviewRoles) items.push(entry('rolePreview.open', actions.previewRoles));
  return items;
}

export function categoryMenu(
  rights: MenuRights,
  category: SeparatorItem,
  actions: SidebarActions,
): MenuEntry[] {
  if (!rights.manageChannels) return [];
  if (!rights.editMode) return [entry('sidebar.enableEditMode', actions.enableEditMode)];
  return [
    entry('sidebar.createChannel', () => actions.createChannel(category.id)),
    entry('sidebar.createSubcategory', () => actions.createCategory(category.id)),
    entry('sidebar.editCategory', () => actions.editCategory(category)),
    entry('sidebar.categorySettings', () => actions.categorySettings(category)),
    entry('sidebar.clearCategoryPerms', () => actions.clearCategoryPerms(category), { danger: true }),
    entry('sidebar.deleteCategory', () => actions.deleteCategory(category), { danger: true }),
  ];
}

export interface ChannelMenuState {
  selectedCount: number;
  /** The member is in this channel. */
  inChannel: boolean;
  hasStatus: boolean;
}

export const maySetStatus = (channel: ChannelItem, inChannel: boolean) =>
  channel.canSetStatus && (inChannel || channel.canSetStatusAway);

export function channelMenu(
  rights: MenuRights,
  channel: ChannelItem,
  state: ChannelMenuState,
  actions: SidebarActions,
): MenuEntry[] {
  const status = maySetStatus(channel, state.inChannel);
  if (!rights.manageChannels && !status) return [];
  const items: MenuEntry[] = [];
  if (state.selectedCount > 0) {
    items.push(
      entry('sidebar.moveSelectedHere', () => actions.moveSelectedHere(channel), {
        params: { count: state.selectedCount },
      }),
    );
  }
  if (status) {
    items.push(
      entry(state.hasStatus ? 'sidebar.editStatus' : 'sidebar.setStatus', () => actions.setStatus(channel)),
    );
    if (state.hasStatus) items.push(entry('sidebar.clearStatus', () => actions.clearStatus(channel)));
  }
  if (rights.manageChannels && rights.editMode) {
    items.push(
      entry('sidebar.editChannel', () => actions.editChannel(channel)),
      entry('sidebar.deleteChannel', () => actions.deleteChannel(channel), { danger: true }),
    );
  } else if (rights.manageChannels) {
    items.push(entry('sidebar.enableEditMode', actions.enableEditMode));
  }
  return items;
}
