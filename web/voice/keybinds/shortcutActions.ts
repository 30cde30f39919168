// What a custom shortcut does. The remote control from another device runs the same table.
import type { HotKeyPorts } from './hotKeyPorts';
import type { CustomShortcut } from './shortcuts';

export type ShortcutActionPorts = Pick<
  HotKeyPorts,
  'voice' | 'realtime' | 'preferences' | 'dutyPresets' | 'bodycam'
>;

export type ShortcutRun = Pick<CustomShortcut, 'channelId' | 'presetId'> & { action: string };

const dispatch = (name: string, detail?: unknown) =>
  window.dispatchEvent(new CustomEvent(name, detail === undefined ? undefined : { detail }));

export function runShortcutAction(ports: ShortcutActionPorts, run: ShortcutRun): void {
  const { voice, realtime } = ports;
  switch (run.action) {
    case 'joinChannel':
      if (run.channelId) void voice.joinChannel(run.channelId);
      return;
    case 'dutyPreset': {
      const preset = ports.dutyPresets().find((entry) => entry.id === run.presetId);
      if (preset) {
        const { label, plate, vehicle, notes } = preset;
        realtime.setDutyStatus({ status: label, plate, vehicle, notes });
      }
      return;
    }
    case 'clearDutyStatus':
      realtime.setDutyStatus({ status: 'available' });
      return;
    case 'leaveVoice':
      void voice.leaveChannel();
      return;
    case 'openSettings':
      dispatch('tolvo:open-settings', { tab: undefined, setting: undefined });
      return;
    case 'toggleOverlay':
      ports.preferences.setOverlayEnabled(!ports.preferences.overlayEnabled());
      return;
    case 'editOverlay':
      dispatch('tolvo:edit-overlay');
      return;
    case 'saveBodycamClip':
      ports.bodycam?.saveClip();
      return;
    case 'toggleBodycamRecording':
      ports.bodycam?.toggleManualRecording();
      return;
    case 'markBodycamMoment':
      ports.bodycam?.markMoment();
      return;
  }
}
