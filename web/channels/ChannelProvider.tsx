// The channel tree's place among the feature stores: mounted just outside the keybind store.
import { createContext, useContext, type ParentProps } from 'solid-js';
import { apiClient } from '../foundation/api/apiClient';
import { createChannelStore, type ChannelService, type ChannelStore } from './channelStore';

const ChannelContext = createContext<ChannelStore>();

export function ChannelProvider(props: ParentProps<{ service?: ChannelService }>) {
  const store = createChannelStore(props.service ?? apiClient);
  return <ChannelContext.Provider value={store}>{props.children}</ChannelContext.Provider>;
}

export function useChannels(): ChannelStore {
  const store = useContext(ChannelContext);
  if (!store) throw new Error('useChannels must be used within a ChannelProvider');
  return store;
}
