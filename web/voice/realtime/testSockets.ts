// A socket the tests drive by hand, and the voice engine and preferences the realtime store reads.
import { createRoot, createSignal } from 'solid-js';
import { createChatStore, type ChatStoreOptions, type RealtimeVoice } from './chatStore';

export class FakeSocket {
  readyState = 0;
  sent: Record<string, unknown>[] = [];
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: (() => void) | null = null;
  onclose: (() => void) | null = null;
  closedByClient = false;

  constructor(readonly url: string) {}

  send(data: string) {
    this.sent.push(JSON.parse(data));
  }
  close() {
    this.closedByClient = true;
    this.readyState = 3;
  }
  open() {
    this.readyState = 1;
    this.onopen?.();
  }
  receive(frame: unknown) {
    this.onmessage?.({ data: typeof frame === 'string' ? frame : JSON.stringify(frame) });
  }
  drop() {
    this.readyState = 3;
    this.onclose?.();
  }
  sentOf(type: string) {
    return this.sent.filter((frame) => frame.t === type);
  }
}

export function fakeVoice() {
  const [currentChannelId, setChannel] = createSignal<string | null>(null);
  const [connecting, setConnecting] = createSignal(false);
  const [muted, setMuted] = createSignal(false);
  const [deafened, setDeafened] = createSignal(false);
  const [localSpeaking, setSpeaking] = createSignal(false);
  const joins: { channelId: string; silent?: boolean }[] = [];
  const log: unknown[] = [];
  const voice: RealtimeVoice = {
    currentChannelId,
    connecting,
    muted,
    deafened,
    localSpeaking,
    joinChannel: async (channelId, options) => {
      joins.push({ channelId, silent: options?.silent });
      setChannel(channelId);
    },
    leaveChannel: async () => setChannel(null),
    noteVoiceLog: (entry) => log.push(entry),
  };
  return { voice, joins, log, setChannel, setConnecting, setMuted, setDeafened, setSpeaking };
}

export const testPreferences = {
  voiceCuesEnabled: () => true,
  voiceCueVolume: () => 50,
  pttSoundsEnabled: () => true,
  cueVolume: () => 80,
  autoOpenChannelChat: () => true,
};

/** A store over fake sockets; `sockets` holds every socket it opened, the newest last. */
export function storeOnFakeSockets(options: Partial<ChatStoreOptions> = {}) {
  const sockets: FakeSocket[] = [];
  const voice = fakeVoice();
  const { store, dispose } = createRoot((dispose) => ({
    dispose,
    store: createChatStore({
      voice: voice.voice,
      preferences: testPreferences,
      random: () => 0.5,
      openSocket: (url) => {
        const socket = new FakeSocket(url);
        sockets.push(socket);
        return socket as unknown as WebSocket;
      },
      ...options,
    }),
  }));
  const last = () => sockets[sockets.length - 1];
  const greet = (userId = 'u1') => {
    last().open();
    last().receive({ t: 'ready', userId, name: 'Ana', avatar: '', gifs: true, globalGifs: 'yes' });
  };
  return {
    store,
    sockets,
    last,
    greet,
    ...voice,
    stop: () => {
      store.dispose();
      dispose();
    },
  };
}
