// The bodycam's door to the host: thin wrappers over the capture, bodycam and recorder commands and their
// events. Outside the desktop app the commands fail, the listeners never hear anything, and the disk space
// and folder choice answer null.
import { open } from '../shell/dialog';
import { getShell, type Shell, type Unlisten } from '../shell/shell';
import type { RecordingConfig } from './recordingSettingsStore';

/** A display ("screen:" and its index) or a window ("window:" and its handle) the host can capture. */
export interface CaptureSource {
  id: string;
  kind: 'screen' | 'window';
  title: string;
  /** A data URL, or empty while not loaded. */
  thumbnail: string;
}

export interface BodycamStart {
  sourceId: string;
  /** The room to publish to; both null capture for the recorder only. */
  url: string | null;
  token: string | null;
  width: number;
  height: number;
  fps: number;
  maxBitrate: number;
}

/** The payload of "bodycam-native-state". */
export interface BodycamStateEvent {
  sharing: boolean;
  error?: string | null;
}

/** The payload of "recording-file": a finished recording or clip, or a failed clip. */
export interface RecordingFileEvent {
  path?: string;
  kind: 'recording' | 'clip' | string;
  ok: boolean;
  error?: string;
  /** How many markers a saved clip holds. */
  markers?: number;
  /** Set when a clip failed because the disk filled up. */
  diskFull?: DiskFull;
}

/** The payload of "bodycam-source-hidden": whether the captured window is off the screen (minimised). */
export interface SourceHiddenEvent {
  hidden: boolean;
}

/** Where the disk filled up, and the bytes left there. */
export interface DiskFull {
  folder: string;
  freeBytes: number;
}

/** What a message of a full disk says: the folder and the whole MB left there. */
export const diskFullParams = (full: DiskFull) => ({
  folder: full.folder,
  mb: Math.floor(full.freeBytes / (1024 * 1024)),
});

export interface RecordingEndedEvent {
  error?: string;
  /** Set when the disk filled up. */
  diskFull?: DiskFull;
}

export interface DiskSpace {
  free: number;
  total: number;
}

function shell(): Shell {
  const found = getShell();
  if (!found) throw new Error('not running in the desktop app');
  return found;
}

const invoke = async <T>(command: string, args?: Record<string, unknown>) => shell().invoke<T>(command, args);

function listen<T>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const found = getShell();
  if (!found) return Promise.resolve(() => undefined);
  return found.listen<T>(event, (message) => handler(message.payload));
}

export const bodycamBridge = {
  listSources: () => invoke<CaptureSource[]>('list_capture_sources'),
  thumbnail: (sourceId: string) => invoke<string>('capture_thumbnail', { sourceId }),
  start: (start: BodycamStart) => invoke<null>('start_bodycam', { ...start }),
  stop: () => invoke<null>('stop_bodycam'),
  startRecording: (config: RecordingConfig) => invoke<null>('start_recording', { config }),
  stopRecording: () => invoke<null>('stop_recording'),
  /** Asks for the last `seconds` (rounded), or for the recorder's own clip length without them or with 0. */
  saveClip: (seconds?: number) =>
    invoke<null>('save_clip', seconds ? { seconds: Math.round(seconds) } : undefined),
  mark: () => invoke<null>('recording_mark'),
  onRecordingFile: (handler: (file: RecordingFileEvent) => void) => listen('recording-file', handler),
  onRecordingEnded: (handler: (ended: RecordingEndedEvent) => void) => listen('recording-ended', handler),
  onState: (handler: (state: BodycamStateEvent) => void) => listen('bodycam-native-state', handler),
  onSourceHidden: (handler: (event: SourceHiddenEvent) => void) => listen('bodycam-source-hidden', handler),
  diskSpace: async (folder: string) =>
    getShell() ? shell().invoke<DiskSpace>('recording_disk_space', { folder }) : null,
  /** The folder the member chose, or null when cancelled or outside the desktop app. */
  pickFolder: async () => (getShell() ? open({ directory: true }) : null),
};

export type BodycamBridge = typeof bodycamBridge;
