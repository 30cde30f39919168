// Voice presence both ways: the member's own voice state as the service hears it (a speaking flag held 250 ms
// past its end), and who is in which voice channel as the service tells it, with the join and leave log of the
// member's own channel. Also what the service does to the member's voice: a move, a kick, a whisper, a tap.
import { createEffect, createSignal, on, type Accessor } from 'solid-js';
import { createStore, reconcile } from 'solid-js/store';
import { pushToast } from '../../foundation/feedback/toasts';
import { waveGlyph } from '../../foundation/uiKit/markGlyphs';
import { playSound } from '../sounds/cues';
import { voiceCuesFor } from '../sounds/voiceCues';
import type { FrameHandlers, GreetedMember, RealtimePreferences, RealtimeVoice } from './chatStoreOptions';
import { flag, isFrame, num, text, type Frame } from './fields';
import { participantsByChannel, presenceUsers, type VoiceParticipant } from './presence';

const ACTIVITY_CAP = 200;
const SPEAKING_HOLD_MS = 250;

export interface ChannelActivityEntry {
  id: string;
  userId: string;
  name: string;
  avatar: string;
  kind: 'join' | 'leave';
  ts: number;
}

/** What presence uses of the rest of the store. */
export interface VoicePresenceParts {
  send(frame: Frame): void;
  connected: Accessor<boolean>;
  me: Accessor<GreetedMember | null>;
  voice: RealtimeVoice;
  preferences: RealtimePreferences;
}

export function createVoicePresence({ send, connected, me, voice, preferences }: VoicePresenceParts) {
  const [presenceByChannel, setPresenceByChannel] = createStore<Record<string, VoiceParticipant[]>>({});
  const [channelCounts, setChannelCounts] = createStore<Record<string, number>>({});
  const [channelActivity, setChannelActivity] = createSignal<ChannelActivityEntry[]>([]);
  const whisperingTo = () => voice.whisperingTo?.() ?? [];
  const voiceCue = voiceCuesFor(preferences);
  // A first presence list after a connect or a move is the channel as it is, not members joining it.
  let baselinePending = true;
  let lastVoiceKey: string | null = null;
  let lastSpeaking = false;
  let speakingOffTimer: ReturnType<typeof setTimeout> | undefined;
  let whisperers = new Set<string>();
  let activityChannel: string | null = null;
  let activitySet = new Map<string, { name: string; avatar: string }>();

  // --- the member's own voice state -------------------------------------------------------------------------

  function sendVoiceState() {
    if (!connected()) return;
    const state = {
      channelId: voice.currentChannelId(),
      muted: voice.muted(),
      deafened: voice.deafened(),
      whisperingTo: whisperingTo(),
    };
    const key = JSON.stringify(state);
    const speaking = voice.localSpeaking();
    clearTimeout(speakingOffTimer);
    speakingOffTimer = undefined;
    const sendState = (value: boolean) => {
      send({ t: 'voice', ...state, speaking: value });
      lastVoiceKey = key;
      lastSpeaking = value;
    };
    if (!speaking && lastSpeaking) {
      if (key !== lastVoiceKey) sendState(true);
      speakingOffTimer = setTimeout(() => {
        speakingOffTimer = undefined;
        sendState(false);
      }, SPEAKING_HOLD_MS);
      return;
    }
    if (speaking === lastSpeaking && key === lastVoiceKey) return;
    sendState(speaking);
  }

  createEffect(
    on(
      [
        voice.currentChannelId,
        voice.muted,
        voice.deafened,
        voice.localSpeaking,
        () => whisperingTo().join('\n'),
      ],
      sendVoiceState,
      { defer: true },
    ),
  );

  // --- the others -------------------------------------------------------------------------------------------

  function receivePresence(frame: Frame) {
    const users = presenceUsers(frame.users);
    const own = me()?.userId ?? null;
    const ownChannel = voice.currentChannelId();
    const built = participantsByChannel(users, own, ownChannel);
    setPresenceByChannel(reconcile(built.byChannel, { key: 'identity' }));
    setChannelCounts(reconcile(isFrame(frame.counts) ? (frame.counts as Record<string, number>) : {}));
    voice.notePresence?.(
      users.map((user) => ({
        userId: user.userId,
        channelId: user.channelId ?? null,
        deafened: user.deafened,
        whisperingTo: user.whisperingTo,
      })),
    );
    if (preferences.pttSoundsEnabled() && !voice.deafened()) {
      if ([...built.whisperers].some((id) => !whisperers.has(id))) {
        playSound('whisper', preferences.cueVolume() / 100);
      }
    }
    whisperers = built.whisperers;
    noteActivity(users, own, ownChannel);
  }

  function noteActivity(users: ReturnType<typeof presenceUsers>, own: string | null, channel: string | null) {
    const current = new Map(
      users
        .filter((user) => channel && user.channelId === channel && user.userId !== own)
        .map((user) => [user.userId, { name: user.name || user.userId, avatar: user.avatar }]),
    );
    if (channel !== activityChannel) {
      setChannelActivity([]);
    } else if (!baselinePending) {
      const ts = Date.now();
      const entry = (userId: string, kind: 'join' | 'leave', who: { name: string; avatar: string }) => ({
        id: `${ts}_${kind}_${userId}`,
        userId,
        name: who.name,
        avatar: who.avatar,
        kind,
        ts,
      });
      const left = [...activitySet]
        .filter(([id]) => !current.has(id))
        .map(([id, who]) => entry(id, 'leave', who));
      const joined = [...current]
        .filter(([id]) => !activitySet.has(id))
        .map(([id, who]) => entry(id, 'join', who));
      if (left.length || joined.length) {
        setChannelActivity((log) => [...left, ...joined, ...log].slice(0, ACTIVITY_CAP));
        if (joined.length) voiceCue('channelJoin');
        if (left.length) voiceCue('channelLeave');
      }
    }
    baselinePending = false;
    activityChannel = channel;
    activitySet = current;
  }

  // --- what the service does to the member's voice ----------------------------------------------------------

  function receiveMove(frame: Frame) {
    const channelId = text(frame.channelId);
    if (!channelId || (!voice.currentChannelId() && !voice.connecting())) return;
    baselinePending = true;
    void voice.joinChannel(channelId, { silent: true });
    voiceCue('moved');
    const by = text(frame.by);
    const from = text(frame.from);
    const to = text(frame.to);
    if (by !== undefined) {
      voice.noteVoiceLog({
        kind: 'move',
        byId: text(frame.byId) ?? '',
        byName: by,
        byAvatar: text(frame.byAvatar) ?? null,
        from: from ?? null,
        to: to ?? null,
        ts: num(frame.ts) ?? Date.now(),
      });
    }
    if (by && from && to)
      pushToast({ kind: 'info', key: 'voice.movedByToast', params: { name: by, from, to } });
    else pushToast({ kind: 'info', key: 'voice.movedToast' });
  }

  function receiveKicked(frame: Frame) {
    const by = text(frame.by) ?? '';
    const from = text(frame.from);
    voice.noteVoiceLog({
      kind: 'kick',
      byId: text(frame.byId) ?? '',
      byName: by,
      byAvatar: text(frame.byAvatar) ?? null,
      from: from ?? null,
      to: '',
      ts: num(frame.ts) ?? Date.now(),
    });
    voiceCue('moved');
    // Out of the channel: the service drops the member's room connection too.
    void voice.leaveChannel();
    if (from) pushToast({ kind: 'info', key: 'voice.kickedToast', params: { name: by, from } });
    else pushToast({ kind: 'info', key: 'voice.kickedToastNoChannel', params: { name: by } });
  }

  const handlers: FrameHandlers = {
    presence: receivePresence,
    whispered: (frame) => {
      const fromUserId = text(frame.fromUserId);
      const toChannelId = text(frame.toChannelId);
      if (!fromUserId || !toChannelId) return;
      voice.noteWhisperReceived?.({
        fromUserId,
        fromName: text(frame.fromName) ?? fromUserId,
        fromAvatar: text(frame.fromAvatar),
        fromChannelId: text(frame.fromChannelId) ?? null,
        toChannelId,
        direct: flag(frame.direct),
        reply: flag(frame.reply),
        ts: num(frame.ts) ?? Date.now(),
      });
    },
    move: receiveMove,
    kicked: receiveKicked,
    tap: (frame) => {
      const name = text(frame.fromName);
      playSound('tap', 1);
      pushToast({ kind: 'info', message: name ?? '', glyph: waveGlyph });
    },
  };

  return {
    handlers,
    presenceByChannel,
    channelCounts,
    channelActivity,
    sendVoiceState,
    /** A new socket: its first presence list is the channel as it is. */
    restart: () => void (baselinePending = true),
    forgetSentState: () => void (lastVoiceKey = null),
    dispose: () => clearTimeout(speakingOffTimer),
  };
}
