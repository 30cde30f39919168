// What another device of the member may do to this window through the service: the radio's own actions,
// whispers, the bodycam and the custom shortcuts, and the snapshot of this window's state that keeps the other
// device's controls in step.
import { createEffect, on } from 'solid-js';
import type { ChannelListItem } from '../../channels/channelTree';
import { isRecord } from '../../foundation/api/request';
import type { CaptureSource } from '../../bodycam/bodycamBridge';
import type { VoiceEngine } from '../engine/voiceEngine';
import type { ChatStore } from '../realtime/chatStore';
import { text, texts } from '../realtime/fields';
import type { BodycamPort, WhisperPort } from '../keybinds/hotKeyPorts';
import { globalWhisperScope, type KeybindsStore } from '../keybinds/KeybindsProvider';
import { runShortcutAction, type ShortcutActionPorts } from '../keybinds/shortcutActions';
import type { WhisperShortcut } from '../keybinds/shortcuts';

/** The bodycam as the remote control sees it. */
export interface RemoteBodycamPort extends BodycamPort {
  sharing(): boolean;
  canShare(): boolean;
  toggleSharing(): unknown;
  stopSharing(): unknown;
  startWithSource(sourceId: string): unknown;
}

export interface RemoteControlPorts extends ShortcutActionPorts {
  keybinds: Pick<KeybindsStore, 'whispersIn' | 'customShortcuts'>;
  voice: ShortcutActionPorts['voice'] & Pick<VoiceEngine, 'muted' | 'deafened'>;
  realtime: ShortcutActionPorts['realtime'] & Pick<ChatStore, 'connected' | 'sendControlEvent'>;
  whispers: Pick<WhisperPort, 'startWhisper' | 'stopWhisper'>;
  channels: () => readonly ChannelListItem[];
  bodycam: RemoteBodycamPort;
  listCaptureSources: () => Promise<CaptureSource[]>;
}

// The shared whisper presets that whisper to channels only: those the other device offers as buttons.
const globalChannelWhispers = (ports: RemoteControlPorts): WhisperShortcut[] =>
  ports.keybinds.whispersIn(globalWhisperScope).filter((whisper) => !whisper.userId);

export function syncSnapshot(ports: RemoteControlPorts) {
  const channelName = (id: string | undefined) => {
    const entry = ports.channels().find((item) => item.type === 'channel' && item.id === id);
    return entry?.type === 'channel' ? entry.name : undefined;
  };
  const presetLabel = (id: string | undefined) =>
    ports.dutyPresets().find((preset) => preset.id === id)?.label;
  return {
    muted: ports.voice.muted(),
    deafened: ports.voice.deafened(),
    sharing: ports.bodycam.sharing(),
    canShareBodycam: ports.bodycam.canShare(),
    shortcuts: ports.keybinds.customShortcuts.map(({ id, action, channelId, presetId, label }) => ({
      id,
      action,
      channelId,
      presetId,
      label,
      detail:
        action === 'joinChannel'
          ? channelName(channelId)
          : action === 'dutyPreset'
            ? presetLabel(presetId)
            : undefined,
    })),
    whispers: globalChannelWhispers(ports).map(({ id, name, channelIds }) => ({ id, name, channelIds })),
  };
}

async function sendSources(ports: RemoteControlPorts) {
  let sources: CaptureSource[] = [];
  try {
    sources = await ports.listCaptureSources();
  } catch {
    // The other device shows an empty list rather than waiting for an answer that never comes.
  }
  const listed = Array.isArray(sources) ? sources : [];
  ports.realtime.sendControlEvent('bodycam.sources', {
    sources: listed.map(({ id, title, kind }) => ({ id, title, kind })),
  });
}

function startWhisper(ports: RemoteControlPorts, channelIds: unknown) {
  const channels = texts(channelIds);
  if (channels.length === 0) return;
  const wanted = new Set(channels);
  const preset = globalChannelWhispers(ports).find(
    (whisper) =>
      whisper.channelIds.length === wanted.size && whisper.channelIds.every((id) => wanted.has(id)),
  );
  ports.whispers.startWhisper(channels, [], { private: !!preset?.private });
}

/** Carries out one control message; anything it does not know is ignored. */
export function runControl(ports: RemoteControlPorts, message: unknown): void {
  if (!isRecord(message)) return;
  const payload = isRecord(message.payload) ? message.payload : {};
  const { bodycam } = ports;
  switch (message.action) {
    case 'sync':
      ports.realtime.sendControlEvent('sync', syncSnapshot(ports));
      return;
    case 'bodycam.toggle':
      void bodycam.toggleSharing();
      return;
    case 'bodycam.stop':
      if (bodycam.sharing()) void bodycam.stopSharing();
      return;
    case 'bodycam.sources':
      void sendSources(ports);
      return;
    case 'bodycam.start': {
      const sourceId = text(payload.sourceId);
      if (sourceId !== undefined) void bodycam.startWithSource(sourceId);
      return;
    }
    case 'voice.toggleMute':
      ports.voice.toggleMute();
      return;
    case 'voice.toggleDeafen':
      ports.voice.toggleDeafen();
      return;
    case 'whisper.start':
      startWhisper(ports, payload.channelIds);
      return;
    case 'whisper.stop':
      ports.whispers.stopWhisper();
      return;
    case 'shortcut.run': {
      const action = text(payload.action);
      if (action === undefined) return;
      runShortcutAction(ports, {
        action,
        channelId: text(payload.channelId),
        presetId: text(payload.presetId),
      });
      return;
    }
  }
}

/**
 * Sends a fresh snapshot whenever the mute, the deafen, the bodycam sharing or the realtime link changes while
 * the link is up, so a reconnect brings the other device up to date. Runs inside the caller's reactive owner.
 */
export function keepRemoteInSync(ports: RemoteControlPorts): void {
  createEffect(
    on(
      () => [
        ports.voice.muted(),
        ports.voice.deafened(),
        ports.bodycam.sharing(),
        ports.realtime.connected(),
      ],
      () => {
        if (ports.realtime.connected()) ports.realtime.sendControlEvent('sync', syncSnapshot(ports));
      },
    ),
  );
}
