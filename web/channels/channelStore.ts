// The channel tree of the main window: loaded from the service, kept as the service sends it, flattened into
// the sidebar's list, and changed optimistically. A change the service refuses is logged, told in a toast (that
// the member may not, or that it failed) and the tree is loaded again, so the list always ends as the service
// has it.
import { createMemo, createSignal, onCleanup, untrack, type Accessor } from 'solid-js';
import type { apiClient } from '../foundation/api/apiClient';
import { refusalKey } from '../foundation/api/errors';
import { pushToast } from '../foundation/feedback/toasts';
import {
  applyReorder,
  categoryChangeBody,
  channelChangeBody,
  colourValue,
  flattenTree,
  planReorder,
  readCategory,
  readChannel,
  readTree,
  withCategoryChanges,
  withChannelChanges,
  withoutCategory,
  withoutChannel,
  type CategoryChanges,
  type ChannelChanges,
  type ChannelListItem,
  type ChannelTree,
} from './channelTree';
import { coalescedLoad } from './coalescedLoad';

export type ChannelService = Pick<
  typeof apiClient,
  | 'listChannels'
  | 'createCategory'
  | 'createChannel'
  | 'updateCategory'
  | 'updateChannel'
  | 'deleteCategory'
  | 'deleteChannel'
  | 'reorderCategories'
  | 'reorderChannels'
>;

export interface ChannelStore {
  /** The tree in display order. */
  channels: Accessor<ChannelListItem[]>;
  /** True until the first load attempt has ended. */
  loading: Accessor<boolean>;
  /** Loads the tree; while a load runs, the call joins it and asks for one more pass after it. */
  refresh(): Promise<void>;
  addCategory(
    name: string,
    parentId?: string | null,
    color?: string | null,
    icon?: string | null,
  ): Promise<void>;
  addChannel(categoryId: string | null, name: string, userLimit?: number): Promise<void>;
  removeChannel(id: string): Promise<void>;
  removeCategory(id: string): Promise<void>;
  updateChannel(id: string, changes: ChannelChanges): Promise<void>;
  updateCategory(id: string, changes: CategoryChanges): Promise<void>;
  /** A drop of a channel or category on another item. */
  reorderChannels(draggedId: string, targetId: string): Promise<void>;
}

export const CHANNELS_UPDATED = 'tolvo:channels-updated';
const RETRY_FIRST_MS = 1000;
const RETRY_MAX_MS = 15_000;

/** The wait before the next load after `failures` failed loads in a row. */
export const retryDelay = (failures: number) => Math.min(RETRY_FIRST_MS * 2 ** (failures - 1), RETRY_MAX_MS);

export function createChannelStore(service: ChannelService): ChannelStore {
  const [tree, setTree] = createSignal<ChannelTree>({ categories: [], channels: [] });
  const [loading, setLoading] = createSignal(true);
  let previous: ChannelListItem[] = [];
  const channels = createMemo(() => (previous = flattenTree(tree(), previous)));

  let failures = 0;
  let retryTimer: ReturnType<typeof setTimeout> | undefined;
  let disposed = false;

  const change = (next: (current: ChannelTree) => ChannelTree) => setTree((current) => next(current));
  const refused = (log: string, error: unknown) => {
    console.error(log, error);
    pushToast({ kind: 'error', key: refusalKey(error, 'sidebar.changeDenied', 'sidebar.changeFailed') });
  };

  async function pass() {
    try {
      const answer = await service.listChannels();
      if (disposed) return;
      setTree(readTree(answer));
      failures = 0;
      clearTimeout(retryTimer);
    } catch (error) {
      if (disposed) return;
      console.error('Failed to load channels:', error);
      failures += 1;
      clearTimeout(retryTimer);
      retryTimer = setTimeout(() => void refresh(), retryDelay(failures));
    } finally {
      if (!disposed) setLoading(false);
    }
  }

  const refresh = coalescedLoad(pass, () => disposed);

  // A refused change leaves the list as the member made it; the service's own tree replaces it.
  async function optimistic(
    apply: (current: ChannelTree) => ChannelTree,
    send: () => Promise<unknown>,
    log: string,
  ) {
    change(apply);
    try {
      await send();
    } catch (error) {
      refused(log, error);
      void refresh();
    }
  }

  const onUpdated = () => {
    failures = 0;
    void refresh();
  };
  window.addEventListener(CHANNELS_UPDATED, onUpdated);
  onCleanup(() => {
    disposed = true;
    clearTimeout(retryTimer);
    window.removeEventListener(CHANNELS_UPDATED, onUpdated);
  });
  void refresh();

  return {
    channels,
    loading,
    refresh,
    async addCategory(name, parentId = null, color = null, icon = null) {
      try {
        const created = readCategory(
          (await service.createCategory(name, parentId, colourValue(color), icon)) ?? {},
        );
        if (created) change((current) => ({ ...current, categories: [...current.categories, created] }));
      } catch (error) {
        refused('Failed to create category:', error);
      }
    },
    async addChannel(categoryId, name, userLimit = 0) {
      try {
        const created = readChannel((await service.createChannel(name, categoryId, userLimit)) ?? {});
        if (created) change((current) => ({ ...current, channels: [...current.channels, created] }));
      } catch (error) {
        refused('Failed to create channel:', error);
      }
    },
    removeChannel: (id) =>
      optimistic(
        (current) => withoutChannel(current, id),
        () => service.deleteChannel(id),
        'Failed to delete channel:',
      ),
    removeCategory: (id) =>
      optimistic(
        (current) => withoutCategory(current, id),
        () => service.deleteCategory(id),
        'Failed to delete category:',
      ),
    updateChannel(id, changes) {
      const body = channelChangeBody(changes);
      return optimistic(
        (current) => withChannelChanges(current, id, body),
        () => service.updateChannel(id, body),
        'Failed to update channel:',
      );
    },
    updateCategory(id, changes) {
      const body = categoryChangeBody(changes);
      return optimistic(
        (current) => withCategoryChanges(current, id, body),
        () => service.updateCategory(id, body),
        'Failed to update category:',
      );
    },
    async reorderChannels(draggedId, targetId) {
      const plan = planReorder(untrack(tree), draggedId, targetId);
      if (!plan) return;
      await optimistic(
        (current) => applyReorder(current, plan),
        () =>
          plan.kind === 'categories'
            ? service.reorderCategories(plan.parentId, plan.orderedIds)
            : service.reorderChannels(plan.categoryId, plan.orderedIds),
        plan.kind === 'categories' ? 'Failed to reorder categories:' : 'Failed to reorder channels:',
      );
    },
  };
}
