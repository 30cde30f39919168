// The bodycam store inside the feature stores it sits in in the program, over a loaded page, driven by the tests:
// in the desktop window it drives the host, in a browser it shares the screen through the page's memory room.
import { useBodycam, type BodycamContextValue } from '../../../web/bodycam/BodycamProvider';
import {
  setRecordingEnabled,
  setRecordingFolder,
  setRecordingMode,
  type RecordingMode,
} from '../../../web/bodycam/recordingSettingsStore';
import { useRoles } from '../../../web/channels/roles/RoleProvider';
import { onToast } from '../../../web/foundation/feedback/toasts';
import { useChat } from '../../../web/voice/realtime/ChatProvider';
import { memoryJournal } from '../../../web/voice/rooms/memoryRoom';
import { mountDesk } from '../deskMount';

let bodycam: BodycamContextValue | null = null;
let ready = () => false;
const toastKeys: string[] = [];
onToast((toast) => toastKeys.push(toast.key ?? ''));

function Probe() {
  bodycam = useBodycam();
  const roles = useRoles();
  const chat = useChat();
  ready = () => roles.can('Share Bodycam') && chat.connected();
  return null;
}

mountDesk(() => <Probe />);

const store = () => bodycam!;
export const isReady = () => ready();
export const startSharing = () => void store().startSharing();
export const stopSharing = () => store().stopSharing();
export const toggleRecordingOnly = () => store().toggleRecordingOnly();
export const state = () => ({
  sharing: store().sharing(),
  starting: store().starting(),
  recording: store().recording(),
  recordingOnly: store().recordingOnly(),
});
export const toasts = () => toastKeys;
export const journal = () => memoryJournal;
export function recordInto(folder: string, mode: RecordingMode) {
  setRecordingEnabled(true);
  setRecordingFolder(folder);
  setRecordingMode(mode);
}
