// Live playback of an edit: its sound scheduled on the editor's audio context, the playhead read from that
// context's clock, and the hidden video element kept on the picture the playhead shows.
import { createSignal } from 'solid-js';
import { clamp, GAIN_MAX, type EditDocument } from './editDocument';
import { scheduleEditSound, type EditAudio, type ScheduledSound } from './editRenderer';
import { locateOutput, outputToSource, totalLength } from './editTimeline';

/** The sound starts this long after play is pressed, so its first samples are not cut. */
export const startDelay = 0.08;
/** Play from a playhead this close to the end starts again from the beginning. */
export const endSlack = 0.05;
/** The video is moved back onto the playhead when it drifts further than this. */
export const videoDriftLimit = 0.25;
/** Timing changes while playing restart the sound this long after the last one. */
export const restartDelayMs = 150;

export interface PlaybackOptions {
  context: AudioContext;
  video: () => HTMLVideoElement | undefined;
  document: () => EditDocument;
  audio: () => EditAudio;
  playhead: () => number;
  setPlayhead: (t: number) => void;
}

export function createPlayback(options: PlaybackOptions) {
  const { context } = options;
  const [playing, setPlaying] = createSignal(false);
  let sound: ScheduledSound | undefined;
  let anchor = { clock: 0, playhead: 0 };
  let frame = 0;
  let restartTimer: ReturnType<typeof setTimeout> | undefined;

  const stopSound = () => {
    for (const node of sound?.nodes ?? []) {
      try {
        node.stop();
      } catch {
        // A node that already ended cannot be stopped again.
      }
    }
    sound = undefined;
  };

  function stop() {
    clearTimeout(restartTimer);
    restartTimer = undefined;
    cancelAnimationFrame(frame);
    stopSound();
    options.video()?.pause();
    setPlaying(false);
  }

  function tick() {
    const edit = options.document();
    const total = totalLength(edit.segments);
    const p = anchor.playhead + Math.max(0, context.currentTime - anchor.clock);
    if (p >= total) {
      stop();
      options.setPlayhead(total);
      return;
    }
    options.setPlayhead(p);
    const video = options.video();
    const place = locateOutput(edit.segments, p);
    if (video && place) {
      if (video.playbackRate !== place.segment.speed) video.playbackRate = place.segment.speed;
      const s = outputToSource(edit.segments, p);
      if (Math.abs(video.currentTime - s) > videoDriftLimit) video.currentTime = s;
    }
    frame = requestAnimationFrame(tick);
  }

  function play() {
    stop();
    const edit = options.document();
    const total = totalLength(edit.segments);
    const from = options.playhead() >= total - endSlack ? 0 : options.playhead();
    options.setPlayhead(from);
    void context.resume();
    sound = scheduleEditSound(context, edit, options.audio(), from, startDelay);
    anchor = { clock: context.currentTime + startDelay, playhead: from };
    const video = options.video();
    if (video) {
      video.playbackRate = locateOutput(edit.segments, from)?.segment.speed ?? 1;
      video.currentTime = outputToSource(edit.segments, from);
      void video.play().catch(() => undefined);
    }
    setPlaying(true);
    frame = requestAnimationFrame(tick);
  }

  return {
    playing,
    play,
    stop,
    toggle: () => (playing() ? stop() : play()),
    /** Moves the playhead; while playing, the sound starts again from there. */
    seek(t: number) {
      options.setPlayhead(t);
      if (playing()) play();
    },
    /** Starts again from the playhead after timing changes have settled; while paused nothing plays. */
    restartSoon() {
      if (!playing()) return;
      clearTimeout(restartTimer);
      restartTimer = setTimeout(play, restartDelayMs);
    },
    /** Puts the document's track and music gains on the running sound at once. */
    applyGains() {
      if (!sound) return;
      const edit = options.document();
      for (const track of edit.tracks) {
        const gain = sound.trackGains.get(track.index);
        if (gain) gain.gain.value = track.muted ? 0 : track.gain;
      }
      for (const music of edit.extra) {
        const gain = sound.musicGains.get(music.id);
        if (gain) gain.gain.value = clamp(music.gain, 0, GAIN_MAX, 0);
      }
    },
  };
}

export type Playback = ReturnType<typeof createPlayback>;
