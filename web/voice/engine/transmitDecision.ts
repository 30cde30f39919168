// Whether the microphone is live: from the input mode, the push-to-talk key, whispers, mute and deafen.

export interface TransmitInputs {
  muted: boolean;
  deafened: boolean;
  inputMode: 'vad' | 'ptt';
  transmitting: boolean;
  pttReleasing: boolean;
  whisperActive: boolean;
  whisperReleasing: boolean;
  replyPending: boolean;
  whisperPrivate: boolean;
}

/** Open microphone ("vad") keeps it live all the time; the speaking thresholds only drive the display. */
export const shouldTransmit = (inputs: TransmitInputs) =>
  !inputs.muted &&
  !inputs.deafened &&
  (inputs.inputMode === 'vad' ||
    inputs.transmitting ||
    inputs.pttReleasing ||
    inputs.whisperActive ||
    inputs.whisperReleasing ||
    inputs.replyPending);

/** A private whisper not mixed with push-to-talk reaches the whisper room only. */
export const privateWhisperOnly = (inputs: TransmitInputs) =>
  inputs.whisperPrivate && !inputs.transmitting && !inputs.pttReleasing;

/** The push-to-talk release delay as the engine runs it, for push-to-talk and whispers alike: 0 to 1000 ms. */
export const releaseDelayMs = (preferred: number) => Math.min(1000, Math.max(0, Math.round(preferred)));
