// Who is speaking, for the display only: a volume meter on every remote voice and on the member's own
// published microphone, sampled every 40 ms while any meter exists.
import { createSignal } from 'solid-js';
import { createVolumeMeter, type VolumeMeter } from '../audio/volumeMeter';

const SAMPLE_MS = 40;
const FRESHNESS_MS = 250;
const FRESH_FOR_MS = 500;
const STALE_TICK_MS = 80;
const HOLD_MS = 180;
const START_LEVEL = 0.02;
const KEEP_LEVEL = 0.012;

interface Meter {
  identity: string;
  meter: VolumeMeter;
  onUntil: number;
  room: object;
  own: boolean;
}

export interface SpeakingInputs {
  /** Whether the member's voice reaches the channel room now. */
  sendingToChannel(): boolean;
  deafened(): boolean;
  /** The room's own speaking flag of a member. */
  roomSpeaking(room: object, identity: string): boolean;
}

const sameSet = (a: Set<string>, b: Set<string>) => a.size === b.size && [...a].every((id) => b.has(id));

export function createSpeakingDetector(inputs: SpeakingInputs) {
  const meters = new Map<string, Meter>();
  const [speakingIds, setSpeakingIds] = createSignal<Set<string>>(new Set());
  const [speakingFresh, setSpeakingFresh] = createSignal(false);
  let timers: ReturnType<typeof setInterval>[] = [];
  let lastSample = 0;

  function sample() {
    const now = Date.now();
    lastSample = now;
    const speaking = new Set<string>();
    for (const entry of meters.values()) {
      if (entry.own && !inputs.sendingToChannel()) {
        entry.onUntil = 0;
        continue;
      }
      if (!entry.own && inputs.deafened()) {
        entry.onUntil = 0;
        if (inputs.roomSpeaking(entry.room, entry.identity)) speaking.add(entry.identity);
        continue;
      }
      const level = entry.meter.volume();
      if (level >= START_LEVEL || (level >= KEEP_LEVEL && entry.onUntil > now)) entry.onUntil = now + HOLD_MS;
      if (entry.onUntil > now) speaking.add(entry.identity);
    }
    if (!sameSet(speaking, speakingIds())) setSpeakingIds(speaking);
    checkFreshness();
  }

  const checkFreshness = () => setSpeakingFresh(timers.length > 0 && Date.now() - lastSample < FRESH_FOR_MS);

  function start() {
    if (timers.length) return;
    timers = [setInterval(sample, SAMPLE_MS), setInterval(checkFreshness, FRESHNESS_MS)];
  }

  function stop() {
    timers.forEach(clearInterval);
    timers = [];
    setSpeakingIds(new Set<string>());
    setSpeakingFresh(false);
  }

  function drop(id: string) {
    const entry = meters.get(id);
    if (!entry) return;
    meters.delete(id);
    entry.meter.cleanup();
    if (meters.size === 0) stop();
  }

  return {
    speakingIds,
    speakingFresh,
    /** Meters `track` as `identity`'s voice under `id`, replacing an earlier meter of that id. */
    add(id: string, track: MediaStreamTrack, identity: string, room: object, own: boolean) {
      drop(id);
      const meter = createVolumeMeter(track);
      if (!meter) return;
      meters.set(id, { identity, meter, onUntil: 0, room, own });
      start();
    },
    drop,
    dropRoom(room: object) {
      for (const [id, entry] of meters) if (entry.room === room) drop(id);
    },
    /** The host's overlay tick: samples at once when the timers fell behind, then rechecks freshness. */
    tick() {
      if (timers.length && Date.now() - lastSample > STALE_TICK_MS) sample();
      checkFreshness();
    },
    stop() {
      for (const id of [...meters.keys()]) drop(id);
    },
  };
}
