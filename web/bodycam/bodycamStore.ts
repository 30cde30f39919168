// The member's bodycam: how it is shared (through the host in the desktop app, with the browser's own screen
// share on the web site) and recorded, the viewer connection for watching others, the sharing announcement on
// the realtime connection, the administrator's stop, and the host's events as toasts.
import { createEffect, createSignal, on, onCleanup } from 'solid-js';
import { createStore } from 'solid-js/store';
import { apiClient, ApiError } from '../foundation/api/apiClient';
import { pushToast, type ToastKind } from '../foundation/feedback/toasts';
import type { TextParams } from '../i18n/I18nProvider';
import type { TextKey } from '../i18n/keys';
import type { PermissionName } from '../channels/permissions';
import { isDesktopHost } from '../platform/desktopHost';
import { isMacOS } from '../platform/platform';
import { openUrl } from '../shell/opener';
import type { Unlisten } from '../shell/shell';
import type { ChatStore } from '../voice/realtime/chatStore';
import { createRoomFor, type RoomAdapter } from '../voice/rooms/RoomAdapter';
import { playCue } from '../voice/sounds/cues';
import { playToneSeq } from '../voice/sounds/tones';
import { bodycamBridge, diskFullParams, type BodycamBridge, type CaptureSource } from './bodycamBridge';
import { createBodycamConfigCache, getBodycamToken, type BodycamConfig } from './bodycamService';
import { createBodycamViewer } from './bodycamViewer';
import {
  buildRecordingConfig,
  clipSeconds,
  isHostRecordingMode,
  isRecordingReady,
  recordingEnabled,
  recordingMode,
} from './recordingSettingsStore';

export type PickerPurpose = 'share' | 'record';

export interface BodycamPorts {
  can(flag: PermissionName): boolean;
  realtime: Pick<ChatStore, 'setBodycamSharing' | 'onBodycamStopped' | 'connected' | 'me'>;
  bridge?: BodycamBridge;
  /** Whether the host drives the bodycam; the page's own answer unless given. */
  desktop?: boolean;
}

const SCREEN_PRIVACY_PAGE = 'x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture';
const VOICE_CLIP_TONES = [
  { f: 880, t: 0, d: 0.08 },
  { f: 1320, t: 0.09, d: 0.14 },
];
const MARK_TONES = [
  { f: 1175, t: 0, d: 0.05 },
  { f: 1175, t: 0.09, d: 0.05 },
];
const CUE_VOLUME = 0.8;

const toast = (kind: ToastKind, key: TextKey, params?: TextParams) =>
  pushToast(params ? { kind, key, params } : { kind, key });
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const streamSettings = (config: BodycamConfig) => ({
  width: config.width,
  height: config.height,
  fps: config.fps,
  maxBitrate: config.maxBitrate,
});

export function createBodycamStore(ports: BodycamPorts) {
  const bridge = ports.bridge ?? bodycamBridge;
  const desktop = ports.desktop ?? isDesktopHost();
  const realtime = ports.realtime;
  const getBodycamConfig = createBodycamConfigCache();

  const [sharing, setSharing] = createSignal(false);
  const [starting, setStarting] = createSignal(false);
  const [pickerOpen, setPickerOpen] = createSignal(false);
  // A store, so that a thumbnail that arrives changes its tile in place.
  const [pickerSources, setPickerSources] = createStore<CaptureSource[]>([]);
  const [pickerPurpose, setPickerPurpose] = createSignal<PickerPurpose>('share');
  const [recordingOnly, setRecordingOnly] = createSignal(false);
  const [recording, setRecording] = createSignal(false);
  // The captured window is minimised, so the stream and the recording hold still.
  const [sourceHidden, setSourceHidden] = createSignal(false);
  let nativeSharing = false;
  let nativeSourceId: string | null = null;
  let webShareRoom: RoomAdapter | null = null;
  // Each opening of the picker loads its own thumbnails; a later opening ends the loading of an earlier one.
  let pickerOpening = 0;
  const voiceClipQueue: number[] = [];

  const canShare = () => ports.can('Share Bodycam');
  const canView = () => ports.can('View Bodycams');
  const viewer = createBodycamViewer({ canView, viewToken: () => getBodycamToken('view') });
  const recordingConfig = () => buildRecordingConfig({ name: realtime.me()?.name ?? '', subtitle: '' });

  function announce(on: boolean) {
    setSharing(on);
    realtime.setBodycamSharing(on);
  }

  function reportStartError(error: unknown) {
    if (messageOf(error).includes('permission denied')) {
      toast('error', 'bodycam.permissionDenied');
      if (isMacOS()) void openUrl(SCREEN_PRIVACY_PAGE).catch(() => {});
    } else {
      toast('error', 'bodycam.shareFailed');
    }
  }

  async function startAutoRecording() {
    if (!desktop || !isRecordingReady() || !isHostRecordingMode(recordingMode())) return;
    try {
      await bridge.startRecording(recordingConfig());
      setRecording(true);
    } catch {
      toast('error', 'bodycam.recordFailed');
    }
  }

  /** Starts the recorder whatever the mode, telling the member either way; answers whether it started. */
  async function startRecordingWithToast() {
    try {
      await bridge.startRecording(recordingConfig());
      setRecording(true);
      toast('info', 'bodycam.recordStarted');
      return true;
    } catch {
      toast('error', 'bodycam.recordFailed');
      return false;
    }
  }

  async function stopProviderRecording() {
    if (!recording()) return;
    setRecording(false);
    try {
      await bridge.stopRecording();
    } catch (error) {
      console.warn('bodycam: stopping the recording failed', error);
    }
  }

  // The capture ends first: a recorder that takes long to finish its file must not keep the stream live.
  async function stopCaptureAndRecording() {
    const captureStopped = bridge.stop().catch((error) => console.warn('bodycam: stop failed', error));
    await Promise.all([captureStopped, stopProviderRecording()]);
  }

  // --- the picker -----------------------------------------------------------------------------------------------

  async function loadThumbnails(opening: number) {
    const sources = pickerSources.map((source) => source.id);
    for (const [index, id] of sources.entries()) {
      if (!pickerOpen() || opening !== pickerOpening) return;
      try {
        const thumbnail = await bridge.thumbnail(id);
        if (pickerOpen() && opening === pickerOpening && pickerSources[index]?.id === id) {
          setPickerSources(index, 'thumbnail', thumbnail);
        }
      } catch {
        // The tile keeps its placeholder and stays selectable.
      }
    }
  }

  async function openSourcePicker(purpose: PickerPurpose) {
    setPickerPurpose(purpose);
    setStarting(true);
    try {
      const sources = await bridge.listSources();
      if (sources.length === 0) {
        toast('error', 'bodycam.noSources');
        setStarting(false);
        return;
      }
      setPickerSources(sources.map((source) => ({ ...source })));
      setPickerOpen(true);
      void loadThumbnails(++pickerOpening);
    } catch (error) {
      reportStartError(error);
      setStarting(false);
    }
  }

  function endStart() {
    setStarting(false);
    setPickerSources([]);
  }

  function closePicker() {
    if (!pickerOpen()) return;
    setPickerOpen(false);
    endStart();
  }

  function selectSource(sourceId: string) {
    if (pickerPurpose() === 'record') void recordOnlyWith(sourceId);
    else void startWithSource(sourceId);
  }

  // --- sharing --------------------------------------------------------------------------------------------------

  async function shareToken() {
    const [grant, config] = await Promise.all([getBodycamToken('share'), getBodycamConfig()]);
    return { grant, config: grant.config ?? config };
  }

  async function startWithSource(sourceId: string) {
    setPickerOpen(false);
    setStarting(true);
    try {
      const { grant, config } = await shareToken();
      const upgradesRecording = recordingOnly();
      await bridge.start({ sourceId, url: grant.url, token: grant.token, ...streamSettings(config) });
      nativeSourceId = sourceId;
      setRecordingOnly(false);
      nativeSharing = true;
      announce(true);
      // A record-only recording goes on uninterrupted into the shared bodycam.
      if (!(upgradesRecording && recording())) await startAutoRecording();
    } catch (error) {
      reportStartError(error);
    } finally {
      endStart();
    }
  }

  async function startBrowserShare() {
    setStarting(true);
    let room: RoomAdapter | null = null;
    try {
      const { grant, config } = await shareToken();
      const shareRoom = await createRoomFor(grant.url);
      room = shareRoom;
      webShareRoom = shareRoom;
      shareRoom.onEvent((event) => {
        if (webShareRoom !== shareRoom) return;
        if (event.kind === 'localScreenShareUnpublished') void stopSharing();
        if (event.kind === 'disconnected') {
          webShareRoom = null;
          announce(false);
        }
      });
      await shareRoom.connect(grant.url, grant.token);
      await shareRoom.shareScreen(streamSettings(config));
      announce(true);
    } catch (error) {
      // The member declining the browser's own prompt needs no toast.
      if (!(error instanceof Error && error.name === 'NotAllowedError'))
        toast('error', 'bodycam.shareFailed');
      if (room) {
        if (webShareRoom === room) webShareRoom = null;
        void room.disconnect().catch(() => {});
      }
    } finally {
      setStarting(false);
    }
  }

  async function startSharing() {
    if (sharing() || starting()) return;
    if (!canShare()) {
      toast('error', 'bodycam.noShare');
      return;
    }
    if (!desktop) return startBrowserShare();
    if (recordingOnly() && nativeSourceId) return startWithSource(nativeSourceId);
    return openSourcePicker('share');
  }

  async function stopSharing() {
    if (nativeSharing) {
      nativeSharing = false;
      nativeSourceId = null;
      announce(false);
      await stopCaptureAndRecording();
      return;
    }
    if (webShareRoom) {
      const room = webShareRoom;
      webShareRoom = null;
      announce(false);
      await room.disconnect().catch((error) => console.warn('bodycam: leaving the share room failed', error));
    }
  }

  const toggleSharing = () => (sharing() ? stopSharing() : startSharing());

  // --- record-only capture --------------------------------------------------------------------------------------

  function startRecordingOnly() {
    if (!desktop || sharing() || recordingOnly() || starting()) return;
    if (!isRecordingReady()) {
      const setting = recordingEnabled() ? 'bodycam.folder' : 'bodycam.enable';
      window.dispatchEvent(new CustomEvent('tolvo:open-settings', { detail: { tab: 'Bodycam', setting } }));
      return;
    }
    void openSourcePicker('record');
  }

  async function recordOnlyWith(sourceId: string) {
    setPickerOpen(false);
    try {
      const config = await getBodycamConfig();
      try {
        await bridge.start({ sourceId, url: null, token: null, ...streamSettings(config) });
      } catch (error) {
        if (messageOf(error).includes('permission denied')) reportStartError(error);
        else toast('error', 'bodycam.recordFailed');
        return;
      }
      nativeSourceId = sourceId;
      setRecordingOnly(true);
      if (!(await startRecordingWithToast())) await stopRecordingOnly(false);
    } finally {
      endStart();
    }
  }

  async function stopRecordingOnly(withToast: boolean) {
    if (!recordingOnly()) return;
    setRecordingOnly(false);
    nativeSourceId = null;
    const recorded = recording();
    const stopped = stopCaptureAndRecording();
    if (withToast && recorded) toast('info', 'bodycam.recordStopped');
    await stopped;
  }

  const toggleRecordingOnly = () => (recordingOnly() ? stopRecordingOnly(true) : startRecordingOnly());

  // --- recorder operations --------------------------------------------------------------------------------------

  async function saveClip(options: { seconds?: number; byVoice?: boolean } = {}) {
    if (!recording() || recordingMode() !== 'clips') return;
    const seconds = options.seconds !== undefined && options.seconds > 0 ? options.seconds : clipSeconds();
    try {
      await bridge.saveClip(options.seconds);
      if (options.byVoice) {
        playToneSeq(VOICE_CLIP_TONES, { volume: CUE_VOLUME });
        voiceClipQueue.push(seconds);
      }
    } catch {
      toast('error', 'bodycam.clipFailed');
    }
  }

  async function markMoment() {
    if (!recording()) {
      playCue('error', CUE_VOLUME);
      toast('error', 'bodycam.markNotRecording');
      return;
    }
    try {
      await bridge.mark();
      playToneSeq(MARK_TONES, { volume: CUE_VOLUME });
      const key = recordingMode() === 'clips' ? 'bodycam.markedClips' : 'bodycam.marked';
      toast('success', key, { seconds: clipSeconds() });
    } catch {
      toast('error', 'bodycam.markFailed');
    }
  }

  async function toggleManualRecording() {
    if (!(nativeSharing || recordingOnly()) || recordingMode() !== 'manual') return;
    if (recording()) {
      toast('info', 'bodycam.recordStopped');
      await stopProviderRecording();
      return;
    }
    if (!isRecordingReady()) {
      toast('error', 'bodycam.recordNotReady');
      return;
    }
    await startRecordingWithToast();
  }

  // --- another member's bodycam ---------------------------------------------------------------------------------

  const canStopBodycamOf = (userId: string) => ports.can('Administrator') && userId !== realtime.me()?.userId;

  async function stopBodycamOf(userId: string, name: string) {
    try {
      await apiClient.stopBodycam(userId);
      toast('success', 'bodycam.stopOtherDone', { name });
    } catch (error) {
      console.error('bodycam stop failed', error);
      const refusal = error instanceof ApiError ? error : null;
      const key =
        refusal?.code === 'not_sharing'
          ? 'bodycam.stopOtherNotSharing'
          : refusal?.status === 403
            ? 'bodycam.stopOtherDenied'
            : 'bodycam.stopOtherFailed';
      toast('error', key);
      playCue('error', 1);
    }
  }

  // --- the administrator's stop ---------------------------------------------------------------------------------

  async function stoppedByAdmin(name: string) {
    if (!sharing() && !nativeSharing && !webShareRoom) return;
    const sourceId = nativeSourceId;
    if (!(nativeSharing && sourceId && isRecordingReady())) {
      await stopSharing();
      toast('info', 'bodycam.stoppedByAdmin', { name });
      return;
    }
    // The capture goes on for the recorder only; the host replaces its session without a state event.
    nativeSharing = false;
    announce(false);
    try {
      const config = await getBodycamConfig();
      await bridge.start({ sourceId, url: null, token: null, ...streamSettings(config) });
      setRecordingOnly(true);
      if (!recording()) {
        await bridge.startRecording(recordingConfig());
        setRecording(true);
      }
      toast('info', 'bodycam.stoppedByAdminRecording', { name });
    } catch {
      nativeSourceId = null;
      setRecordingOnly(false);
      await stopCaptureAndRecording();
      toast('info', 'bodycam.stoppedByAdmin', { name });
    }
  }
  onCleanup(realtime.onBodycamStopped((name) => void stoppedByAdmin(name)));

  // --- host events ----------------------------------------------------------------------------------------------

  let unmounted = false;
  const unlistens: Unlisten[] = [];
  // A listener whose registration completes after the unmount is removed at once.
  const keep = (registration: Promise<Unlisten>) =>
    void registration.then(
      (unlisten) => (unmounted ? unlisten() : unlistens.push(unlisten)),
      (error) => console.warn('bodycam: listening to the host failed', error),
    );

  if (desktop) {
    keep(
      bridge.onState((state) => {
        if (state.sharing) return;
        const wasSharing = nativeSharing || sharing();
        nativeSharing = false;
        nativeSourceId = null;
        setRecordingOnly(false);
        setSourceHidden(false);
        if (wasSharing) announce(false);
        void stopProviderRecording();
        if (state.error === 'capture-no-frames') toast('error', 'bodycam.captureFailed');
        else if (state.error) toast('error', 'bodycam.shareFailed');
      }),
    );
    keep(
      bridge.onSourceHidden(({ hidden }) => {
        if (hidden === sourceHidden()) return;
        setSourceHidden(hidden);
        if (hidden) toast('info', 'bodycam.sourceHidden');
      }),
    );
    keep(
      bridge.onRecordingFile((file) => {
        window.dispatchEvent(new CustomEvent('tolvo:recording-file', { detail: file }));
        if (file.kind !== 'clip') return;
        const voiceSeconds = voiceClipQueue.shift();
        if (!file.ok && file.diskFull)
          toast('error', 'bodycam.clipFailedDiskFull', diskFullParams(file.diskFull));
        else if (!file.ok) toast('error', 'bodycam.clipFailed');
        else if (voiceSeconds !== undefined)
          toast('success', 'bodycam.voiceClipSaved', { seconds: voiceSeconds });
        else if (file.markers) toast('success', 'bodycam.clipSavedMarks', { n: file.markers });
        else toast('success', 'bodycam.clipSaved');
      }),
    );
    keep(
      bridge.onRecordingEnded((ended) => {
        console.error('bodycam recorder ended on its own', ended?.error);
        if (!recording()) return;
        setRecording(false);
        const full = ended?.diskFull;
        if (full) {
          toast('error', 'bodycam.recordEndedDiskFull', diskFullParams(full));
        } else {
          toast('error', 'bodycam.recordEnded');
        }
        if (recordingOnly()) void stopRecordingOnly(false);
      }),
    );
  }

  // A realtime connection that comes back hears again that the member shares.
  createEffect(
    on(
      realtime.connected,
      (connected) => {
        if (connected && sharing()) realtime.setBodycamSharing(true);
      },
      { defer: true },
    ),
  );

  onCleanup(() => {
    unmounted = true;
    unlistens.splice(0).forEach((unlisten) => unlisten());
    if (webShareRoom) void webShareRoom.disconnect().catch(() => {});
    webShareRoom = null;
    viewer.dispose();
  });

  return {
    canShare,
    canView,
    sharing,
    starting,
    startSharing,
    stopSharing,
    toggleSharing,
    startWithSource,
    saveClip,
    toggleManualRecording,
    markMoment,
    canRecord: () => desktop,
    recording,
    recordingOnly,
    sourceHidden,
    toggleRecordingOnly,
    acquireView: viewer.acquireView,
    releaseView: viewer.releaseView,
    videoTrackFor: viewer.videoTrackFor,
    canStopBodycamOf,
    stopBodycamOf,
    picker: {
      open: pickerOpen,
      sources: pickerSources,
      purpose: pickerPurpose,
      select: selectSource,
      close: closePicker,
    },
  };
}

export type BodycamStore = ReturnType<typeof createBodycamStore>;
