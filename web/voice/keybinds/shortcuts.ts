// The user's own hot keys besides the fixed actions: whisper presets and custom actions.
import type { Keybind } from './keybind';

/** A whisper preset: holding its bind whispers to its channels or to one member. */
export interface WhisperShortcut {
  id: string;
  name: string;
  bind: Keybind;
  channelIds: string[];
  userId?: string;
  userName?: string;
  private?: boolean;
}

/** The actions a custom shortcut can run, in the order the settings offer them. */
export const customShortcutActions = [
  'joinChannel',
  'leaveVoice',
  'openSettings',
  'toggleOverlay',
  'editOverlay',
  'saveBodycamClip',
  'toggleBodycamRecording',
  'markBodycamMoment',
  'dutyPreset',
  'clearDutyStatus',
] as const;

export type CustomShortcutAction = (typeof customShortcutActions)[number];

/** A hot key that runs one action; joinChannel uses channelId and dutyPreset uses presetId. */
export interface CustomShortcut {
  id: string;
  action: CustomShortcutAction;
  bind: Keybind;
  channelId?: string;
  presetId?: string;
  label?: string;
}

/** A whisper preset is only worth a key press when it names somebody to whisper to. */
export function whisperShortcutUsable(whisper: Pick<WhisperShortcut, 'channelIds' | 'userId'>): boolean {
  return whisper.channelIds.length > 0 || !!whisper.userId;
}

/** The member pages know the usability test under this name. */
export const hasWhisperTarget = whisperShortcutUsable;
