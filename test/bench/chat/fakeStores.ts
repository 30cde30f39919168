// The stores the chat view reads, for the benchmark: the realtime store itself, on a socket to the fake
// service, so that messages arrive as they do in the program; roles, channels and voice as plain values.
import { createRoot } from "solid-js";
import {
  createChatStore,
  type ChatStore,
} from "../../../web/voice/realtime/chatStore";

const nothing = async () => {};
const off = () => false;
const voice = {
  currentChannelId: () => null,
  connecting: off,
  muted: off,
  deafened: off,
  localSpeaking: off,
  joinChannel: nothing,
  leaveChannel: nothing,
  noteVoiceLog: () => {},
};
let chat: ChatStore | null = null;

/** Opens the realtime store on `socketUrl`; the view mounted after it reads this store. */
export function connectChat(socketUrl: string): ChatStore {
  chat = createRoot(() =>
    createChatStore({
      voice,
      preferences: {
        voiceCuesEnabled: off,
        voiceCueVolume: () => 0,
        pttSoundsEnabled: off,
        cueVolume: () => 0,
        autoOpenChannelChat: off,
      },
      openSocket: () => new WebSocket(socketUrl),
    }),
  );
  return chat;
}

export const useChat = () => chat!;
export const useVoice = () => voice;
export const useRoles = () => ({
  can: off,
  me: () => ({ id: "u1", name: "Ana", roles: [] }),
  users: () => [],
  loadUsers: nothing,
  roles: () => [],
  everyoneRole: () => null,
  topRoleColor: () => undefined,
});
export const useChannels = () => ({ channels: () => [] });
export const apiClient = { userInfo: async () => ({}) };
