// The stores the sidebar reads, for the benchmark: plain signals and a store that the page sets directly, so
// the time measured is the sidebar's own and not a socket's or a service's.
import { createMemo, createRoot, createSignal } from 'solid-js';
import { createStore } from 'solid-js/store';
import { flattenTree, readTree, type ChannelTree } from '../../../web/channels/channelTree';
import type { VoiceParticipant } from '../../../web/voice/realtime/presence';

const [tree, setTree] = createSignal<ChannelTree>({
  categories: [],
  channels: [],
});
const [presenceByChannel, setPresence] = createStore<Record<string, VoiceParticipant[]>>({});
// Flattened as the channel store does it: rows that did not change are kept.
const channels = createRoot(() =>
  createMemo<ReturnType<typeof flattenTree>>((previous) => flattenTree(tree(), previous)),
);
const nothing = async () => {};

export const benchStores = {
  setTree: (answer: unknown) => setTree(readTree(answer)),
  setPresence,
};

export const useChannels = () => ({
  channels,
  addChannel: nothing,
  addCategory: nothing,
  updateCategory: nothing,
  removeChannel: nothing,
  removeCategory: nothing,
  reorderChannels: nothing,
});
export const useChat = () => ({
  presenceByChannel,
  channelCounts: {},
  channelStatuses: () => ({}),
  dutyStatuses: () => ({}),
  setChannelStatus: () => {},
});
export const useRoles = () => ({
  can: () => false,
  me: () => null,
  roles: () => [],
  everyoneRole: () => null,
  groups: () => [],
  topRoleColor: () => undefined,
});
export const useVoice = () => ({
  currentChannelId: () => null,
  connecting: () => false,
  speakingIds: () => new Set<string>(),
  speakingFresh: () => false,
  joinChannel: nothing,
  leaveChannel: nothing,
  prewarmChannel: () => {},
});
