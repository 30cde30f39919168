// Asks the engine to play a received voice as soon as it can: a jitter-buffer target of zero, through
// `jitterBufferTarget` where the engine has it and through the older `playoutDelayHint` (Chromium 102)
// elsewhere. The buffer still grows as far as the network's jitter needs; this only takes away any floor.
// Either attribute may be missing, whatever the DOM types say of the current one.
type TunableReceiver = { jitterBufferTarget?: number | null; playoutDelayHint?: number | null };

export function askLowestPlayoutDelay(receiver: RTCRtpReceiver | undefined): void {
  if (!receiver) return;
  const tunable = receiver as unknown as TunableReceiver;
  if ('jitterBufferTarget' in tunable) {
    tunable.jitterBufferTarget = 0;
  } else if ('playoutDelayHint' in tunable) {
    tunable.playoutDelayHint = 0;
  }
}
