// Asks the engine to play a received voice as soon as it can: a jitter-buffer target of zero, through
// `jitterBufferTarget` where the engine has it and through the older `playoutDelayHint` (Chromium 102)
// elsewhere. The buffer still grows as far as the network's jitter needs; this only takes away any floor.
type TunableReceiver = RTCRtpReceiver & { jitterBufferTarget?: number | null; playoutDelayHint?: number | null };

export function askLowestPlayoutDelay(receiver: RTCRtpReceiver | undefined): void {
  if (!receiver) return;
  const tunable = receiver as TunableReceiver;
  if ('jitterBufferTarget' in tunable) {
    tunable.jitterBufferTarget = 0;
  } else if ('playoutDelayHint' in tunable) {
    tunable.playoutDelayHint = 0;
  }
}
