// The realtime store as a context of the signed-in main window, inside the voice engine it reads.
import { createContext, onCleanup, useContext, type ParentProps } from 'solid-js';
import { callMaxAgeS } from '../../map/callExpiry';
import { useTheme } from '../../preferences/ThemeProvider';
import type { ChannelToRejoin } from '../channelToRejoin';
import { useVoice } from '../VoiceProvider';
import { createChatStore, type ChatStore } from './chatStore';

const ChatContext = createContext<ChatStore>();

export function ChatProvider(props: ParentProps<{ channelToRejoin?: ChannelToRejoin }>) {
  const store = createChatStore({
    voice: useVoice(),
    preferences: useTheme(),
    callMaxAgeS,
    channelToRejoin: props.channelToRejoin,
  });
  onCleanup(store.dispose);
  return <ChatContext.Provider value={store}>{props.children}</ChatContext.Provider>;
}

export function useChat(): ChatStore {
  const store = useContext(ChatContext);
  if (!store) throw new Error('useChat must be used within a ChatProvider');
  return store;
}
