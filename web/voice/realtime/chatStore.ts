// The page's one realtime connection to the community service: chat rooms, voice presence, the map and dispatch
// feeds, and the notices that tell other stores to reload. Received frames change reactive state; sends go out
// only while the socket is open. Each of those jobs is a part of its own that this file joins over one socket.
import { batch, createSignal } from 'solid-js';
import { defaultCallMaxAgeS } from '../../map/callExpiry';
import { createChatRooms } from './chatRooms';
import type { ChatStoreOptions, FrameHandlers, GreetedMember } from './chatStoreOptions';
import { createChatTimeouts } from './chatTimeouts';
import { createDispatchFeeds } from './dispatchFeeds';
import { parseFrame, text, type Frame } from './fields';
import { createMapSubscription } from './mapSubscription';
import { dispatch, handleNotice } from './notices';
import { createServiceSocket } from './serviceSocket';
import { createSessionTakeover } from './sessionTakeover';
import { createVoicePresence } from './voicePresence';

export type { ChatMessage, DmConversation } from './chatRooms';
export type { ChatStoreOptions, RealtimeVoice } from './chatStoreOptions';
export type { DutyStatusInput } from './dispatchFeeds';
export type { MapSelf } from './mapSubscription';

export function createChatStore(options: ChatStoreOptions) {
  const { voice, preferences } = options;
  const [connected, setConnected] = createSignal(false);
  const [me, setMe] = createSignal<GreetedMember | null>(null);
  const [gifsEnabled, setGifsEnabled] = createSignal(false);
  const [globalGifs, setGlobalGifs] = createSignal(false);
  let opens = 0;

  const socket = createServiceSocket({
    openSocket: options.openSocket ?? ((url: string) => new WebSocket(url)),
    random: options.random ?? Math.random,
    onOpen: handleOpen,
    onClose: handleClose,
    onFrame: handleFrame,
  });
  const { send } = socket;
  const takeover = createSessionTakeover({
    socket,
    voice,
    setConnected,
    channelToRejoin: options.channelToRejoin,
  });
  const timeouts = createChatTimeouts();
  const rooms = createChatRooms({
    send,
    connected,
    me,
    currentChannelId: voice.currentChannelId,
    autoOpenChannelChat: preferences.autoOpenChannelChat,
    myTimeout: timeouts.myTimeout,
  });
  const presence = createVoicePresence({ send, connected, me, voice, preferences });
  const map = createMapSubscription({ send, callMaxAgeS: options.callMaxAgeS ?? (() => defaultCallMaxAgeS) });
  const feeds = createDispatchFeeds(send);

  function handleOpen() {
    opens += 1;
    batch(() => {
      setConnected(true);
      presence.restart();
      rooms.forgetSubscription();
    });
    rooms.syncChannelRoom();
    presence.sendVoiceState();
    map.refreshMap();
    if (opens > 1) dispatch('tolvo:channels-updated');
  }

  function handleClose() {
    batch(() => {
      setConnected(false);
      presence.forgetSentState();
      map.clearMapFeed();
      feeds.clear();
    });
  }

  const handlers: FrameHandlers = {
    ready: (frame) => {
      socket.greeted();
      takeover.greeted();
      setGifsEnabled(frame.gifs === true);
      setGlobalGifs(frame.globalGifs === true);
      setMe({
        userId: text(frame.userId) ?? '',
        name: text(frame.name) ?? '',
        avatar: text(frame.avatar) ?? '',
      });
    },
    ...rooms.handlers,
    ...presence.handlers,
    ...map.handlers,
    ...feeds.handlers,
    ...timeouts.handlers,
    ...takeover.handlers,
    restricted: (frame) => {
      socket.closeForGood();
      dispatch('tolvo:restricted', frame);
    },
    // Whatever the service routes to this socket would steer this window, so only a signed-in socket that is
    // still this page's own may do it.
    control: (frame) => {
      if (text(frame.action) === undefined || !socket.isGreeted()) return;
      dispatch('tolvo:control', frame);
    },
  };

  function handleFrame(data: unknown) {
    const frame = parseFrame(data);
    if (!frame) return;
    const handler = Object.hasOwn(handlers, frame.t) ? handlers[frame.t] : undefined;
    if (handler) handler(frame);
    else handleNotice(frame);
  }

  function dispose() {
    takeover.keepChannel();
    socket.dispose();
    presence.dispose();
    timeouts.dispose();
    rooms.dispose();
  }

  socket.connect();

  return {
    connected,
    me,
    messages: rooms.messages,
    gifsEnabled,
    globalGifs,
    presenceByChannel: presence.presenceByChannel,
    channelCounts: presence.channelCounts,
    mapPlayers: map.mapPlayers,
    mapAlarms: map.mapAlarms,
    mapSelf: map.mapSelf,
    mapCivilians: map.mapCivilians,
    mapProfileNames: map.mapProfileNames,
    mapLostSignals: map.mapLostSignals,
    qrrs: map.qrrs,
    roadAlerts: feeds.roadAlerts,
    roadAlertOptions: feeds.roadAlertOptions,
    dutyStatuses: feeds.dutyStatuses,
    channelStatuses: feeds.channelStatuses,
    bolos: feeds.bolos,
    bodycamSharers: feeds.bodycamSharers,
    activeRoom: rooms.activeRoom,
    channelActivity: presence.channelActivity,
    dmConversations: rooms.dmConversations,
    takenOverBy: takeover.takenOverBy,
    now: timeouts.now,
    sendMessage: rooms.sendMessage,
    sendAction: rooms.sendAction,
    dismissMessage: rooms.dismissMessage,
    setActiveRoom: rooms.setActiveRoom,
    openDm: rooms.openDm,
    closeDm: rooms.closeDm,
    dmPeerOffline: rooms.dmPeerOffline,
    isTimedOut: timeouts.isTimedOut,
    timeoutUntil: timeouts.timeoutUntil,
    myTimeout: timeouts.myTimeout,
    subscribeMap: map.subscribeMap,
    unsubscribeMap: map.unsubscribeMap,
    refreshMap: map.refreshMap,
    setQrr: map.setQrr,
    addRoadAlert: feeds.addRoadAlert,
    clearRoadAlert: feeds.clearRoadAlert,
    extendRoadAlert: feeds.extendRoadAlert,
    saveRoadAlertOptions: feeds.saveRoadAlertOptions,
    setDutyStatus: feeds.setDutyStatus,
    setChannelStatus: feeds.setChannelStatus,
    createBolo: feeds.createBolo,
    clearBolo: feeds.clearBolo,
    setBodycamSharing: feeds.setBodycamSharing,
    onBodycamStopped: feeds.onBodycamStopped,
    onIncomingMessage: rooms.onIncomingMessage,
    onRoadsMessage: feeds.onRoadsMessage,
    sendControlEvent: (event: string, payload?: unknown) =>
      send({ t: 'control_event', event, payload: payload ?? null }),
    reconnect: takeover.reconnect,
    dispose,
  };
}

export type ChatStore = ReturnType<typeof createChatStore>;
