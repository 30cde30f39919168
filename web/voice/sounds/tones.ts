// Synthesised cues: tone sequences and the alert pattern, on one shared audio context that follows the
// member's output device where the browser lets a context choose one.
import { DEFAULT_DEVICE, storedOutputDevice } from '../audio/audioSettings';
import { routeToOutput } from '../audio/outputRouting';
import { sharedAudioContext } from '../audio/sharedAudioContext';
import { outputLevel } from './sfx';
import {
  ALERT_PATTERN_SECONDS,
  ALERT_PAUSE_SECONDS,
  alertPattern,
  type AlertOptions,
  type ToneStep,
} from './soundEvents';

const toneContext = sharedAudioContext();
const LEAD_SECONDS = 0.02;
const RISE_SECONDS = 0.012;
const FALL_SECONDS = 0.04;
// Even the shortest tone holds its peak for a moment.
const MIN_HOLD_SECONDS = 0.013;
const TAIL_SECONDS = 0.02;

/**
 * Schedules `steps` from `start` into `output`: each tone rises to `peak` in 12 ms, holds, and falls to
 * silence at its end. Answers the oscillator that stops last.
 */
export function scheduleTones(
  context: BaseAudioContext,
  output: AudioNode,
  start: number,
  steps: ToneStep[],
  type: OscillatorType,
  peak: number,
): OscillatorNode | null {
  let last: { oscillator: OscillatorNode; stop: number } | null = null;
  for (const step of steps) {
    const begin = start + step.t;
    const end = begin + step.d;
    const oscillator = context.createOscillator();
    oscillator.type = type;
    oscillator.frequency.value = step.f;
    const envelope = context.createGain();
    envelope.gain.value = 0;
    envelope.gain.setValueAtTime(0, begin);
    envelope.gain.linearRampToValueAtTime(peak, begin + RISE_SECONDS);
    envelope.gain.setValueAtTime(peak, Math.max(begin + MIN_HOLD_SECONDS, end - FALL_SECONDS));
    envelope.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(envelope).connect(output);
    oscillator.start(begin);
    oscillator.stop(end + TAIL_SECONDS);
    if (!last || end + TAIL_SECONDS > last.stop) last = { oscillator, stop: end + TAIL_SECONDS };
  }
  return last?.oscillator ?? null;
}

/** The alert pattern `repeat` times over, each repetition 1.56 s after the one before. */
export function alertSteps(repeat: number): ToneStep[] {
  const times = Math.max(1, Math.floor(repeat));
  const every = ALERT_PATTERN_SECONDS + ALERT_PAUSE_SECONDS;
  return Array.from({ length: times }, (_, r) =>
    alertPattern.map((note) => ({ ...note, t: note.t + r * every })),
  ).flat();
}

// A master gain at the member's level for one cue, let go once its last tone is over.
function playSteps(steps: ToneStep[], volume: number, type: OscillatorType, peak: number) {
  const context = toneContext();
  const master = context.createGain();
  master.gain.value = outputLevel(volume);
  master.connect(context.destination);
  const device = storedOutputDevice();
  if (device !== DEFAULT_DEVICE) void routeToOutput(context, device);
  const last = scheduleTones(context, master, context.currentTime + LEAD_SECONDS, steps, type, peak);
  if (last) last.onended = () => master.disconnect();
  else master.disconnect();
}

export function playToneSeq(
  steps: ToneStep[],
  options: { volume?: number; type?: OscillatorType; peak?: number } = {},
) {
  try {
    playSteps(steps, options.volume ?? 1, options.type ?? 'sine', options.peak ?? 0.35);
  } catch {
    console.warn('playToneSeq failed');
  }
}

export function playAlertTone(options: AlertOptions = {}) {
  try {
    const peak = Math.min(1, Math.max(0, options.peak ?? 0.5));
    playSteps(alertSteps(options.repeat ?? 1), options.volume ?? 1, options.type ?? 'square', peak);
  } catch {
    console.warn('playAlertTone failed');
  }
}
