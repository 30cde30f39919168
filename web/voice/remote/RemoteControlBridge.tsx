// The remote control of the main window: an invisible component that carries out the "control" messages
// another device of the member sends, and keeps that device's view of this window current.
import { onCleanup } from 'solid-js';
import { bodycamBridge } from '../../bodycam/bodycamBridge';
import { useBodycam } from '../../bodycam/BodycamProvider';
import { useChannels } from '../../channels/ChannelProvider';
import { dutyPresets } from '../../dispatch/dutyPresets';
import { useTheme } from '../../preferences/ThemeProvider';
import { useKeybinds } from '../keybinds/KeybindsProvider';
import { useChat } from '../realtime/ChatProvider';
import { useVoice } from '../VoiceProvider';
import { keepRemoteInSync, runControl, type RemoteControlPorts } from './remoteControl';

export const CONTROL_EVENT = 'tolvo:control';

/** Listens for control messages for as long as the owner lives. */
export function startRemoteControl(ports: RemoteControlPorts): void {
  const onControl = (event: Event) => runControl(ports, (event as CustomEvent).detail);
  window.addEventListener(CONTROL_EVENT, onControl);
  onCleanup(() => window.removeEventListener(CONTROL_EVENT, onControl));
  keepRemoteInSync(ports);
}

export function RemoteControlBridge() {
  const voice = useVoice();
  startRemoteControl({
    keybinds: useKeybinds(),
    voice,
    whispers: voice,
    realtime: useChat(),
    preferences: useTheme(),
    dutyPresets: dutyPresets.presets,
    channels: useChannels().channels,
    bodycam: useBodycam(),
    listCaptureSources: bodycamBridge.listSources,
  });
  return null;
}
