// The other members' voices: each plays in a hidden element of its own, at the member's own volume for that
// voice; above 100 % it goes through a shared AudioContext that can amplify it. Deafened, nothing is received.
import type { Accessor } from 'solid-js';
import { DEFAULT_DEVICE, storedOutputDevice, storedOutputVolume } from '../audio/audioSettings';
import type { RemoteAudio, RoomAdapter } from '../rooms/RoomAdapter';

interface RemoteEntry {
  audio: RemoteAudio;
  element: HTMLAudioElement;
  room: RoomAdapter;
}

/** What the voices use of the rest of the engine. */
export interface RemoteVoiceParts {
  deafened: Accessor<boolean>;
  participantVolume(identity: string): number;
  channelRoom(): RoomAdapter | null;
  /** Forgets the speaking meter of a voice that goes. */
  dropMeter(trackId: string): void;
}

export function createRemoteVoices(parts: RemoteVoiceParts) {
  const remotes = new Map<string, RemoteEntry>();
  const boostedTracks = new Set<string>();
  let boostContext: AudioContext | null = null;

  function boostContextFor(): AudioContext {
    if (boostContext) return boostContext;
    const context = new AudioContext();
    boostContext = context;
    if (context.state === 'suspended') {
      const wake = () => {
        void context.resume().catch(() => {});
        window.removeEventListener('pointerdown', wake);
        window.removeEventListener('keydown', wake);
      };
      window.addEventListener('pointerdown', wake);
      window.addEventListener('keydown', wake);
    }
    const device = storedOutputDevice();
    const selectable = context as AudioContext & { setSinkId?: (id: string) => Promise<void> };
    if (device !== DEFAULT_DEVICE) {
      const moved =
        typeof selectable.setSinkId === 'function' ? selectable.setSinkId(device) : Promise.reject();
      moved.catch(() =>
        console.warn('AudioContext.setSinkId failed; boosted audio stays on the default device'),
      );
    }
    return context;
  }

  function setTrackVolume(entry: RemoteEntry, volume: number) {
    try {
      entry.audio.setVolume(volume);
    } catch {
      entry.element.volume = Math.min(1, volume);
    }
  }

  function applyVolumes() {
    const deaf = parts.deafened();
    const base = deaf ? 0 : storedOutputVolume() / 100;
    for (const [trackId, entry] of remotes) {
      entry.audio.setReceiving(!deaf);
      const percent = entry.audio.identity ? parts.participantVolume(entry.audio.identity) : 100;
      const volume = (base * percent) / 100;
      if (percent <= 100 || typeof AudioContext === 'undefined') {
        if (boostedTracks.delete(trackId)) entry.audio.setBoostContext(null);
        entry.element.muted = deaf;
        setTrackVolume(entry, Math.min(1, volume));
        continue;
      }
      try {
        const context = boostContextFor();
        if (!boostedTracks.has(trackId)) {
          entry.audio.setBoostContext(context);
          boostedTracks.add(trackId);
        }
        entry.element.muted = true;
        entry.element.volume = 0;
        if (context.state === 'suspended') void context.resume().catch(() => {});
        setTrackVolume(entry, volume);
      } catch {
        console.warn('per-user volume boost unavailable');
        boostedTracks.delete(trackId);
        entry.element.muted = deaf;
        setTrackVolume(entry, Math.min(1, base));
      }
    }
  }

  function applyOutputDevice() {
    const device = storedOutputDevice();
    const room = parts.channelRoom();
    if (device === DEFAULT_DEVICE || !room) return;
    room.switchAudioOutput(device).catch(() => console.warn('switchActiveDevice(audiooutput) failed'));
  }

  /** Plays a voice the room now delivers, in place of an earlier element of the same track. */
  function add(room: RoomAdapter, audio: RemoteAudio) {
    const old = remotes.get(audio.trackId);
    if (old) {
      old.audio.detach();
      old.element.remove();
    }
    remotes.set(audio.trackId, { audio, element: audio.attach(), room });
  }

  function remove(trackId: string) {
    const entry = remotes.get(trackId);
    parts.dropMeter(trackId);
    if (!entry) return;
    remotes.delete(trackId);
    if (boostedTracks.delete(trackId)) entry.audio.setBoostContext(null);
    entry.audio.detach();
    entry.element.remove();
  }

  function removeRoom(room: RoomAdapter) {
    for (const [trackId, entry] of remotes) if (entry.room === room) remove(trackId);
  }

  function dispose() {
    void boostContext?.close().catch(() => {});
    boostContext = null;
  }

  return { applyVolumes, applyOutputDevice, add, remove, removeRoom, dispose };
}
