// What every settings page is given by the settings window.
import type { useAudioDevices } from '../voice/audio/audioDevices';

export type AudioDevices = ReturnType<typeof useAudioDevices>;

/** Shows a page, and then highlights one of its settings or scrolls back to its top. */
export type ShowSettingsPage = (page: string, setting?: string) => void;

export interface SettingsPageProps {
  /** The window's one audio-devices state, shared by the home, voice and sound pages. */
  devices: AudioDevices;
  showSettingsPage: ShowSettingsPage;
  forceLinkRoblox: boolean;
  onClose: () => void;
}
