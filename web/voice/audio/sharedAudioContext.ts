// One audio context shared by every user of a kind (meters, tones): made on first use, made again once
// closed, and woken when the browser suspended it.

export function sharedAudioContext(): () => AudioContext {
  let context: AudioContext | null = null;
  return () => {
    if (!context || context.state === 'closed') context = new AudioContext();
    if (context.state === 'suspended') void context.resume().catch(() => {});
    return context;
  };
}
