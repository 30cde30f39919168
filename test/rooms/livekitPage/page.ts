// The program's livekit-client room in a bare page, for the room server's tests: connects, publishes a tone
// as the microphone, and measures the level of what it receives at a frequency.
import { LocalAudioTrack } from 'livekit-client';
import { createLivekitRoom } from '../../../web/voice/rooms/livekitRoom';
import type { RemoteAudio, RoomAdapter, RoomEvent } from '../../../web/voice/rooms/RoomAdapter';

const context = new AudioContext();
let room: RoomAdapter | null = null;
const events: string[] = [];
const data: { text: string; identity: string }[] = [];
const incoming = new Map<string, { audio: RemoteAudio; analyser: AnalyserNode }>();

function onEvent(event: RoomEvent) {
  events.push(event.kind);
  if (event.kind === 'trackSubscribed') {
    const source = context.createMediaStreamSource(new MediaStream([event.audio.mediaStreamTrack]));
    const analyser = context.createAnalyser();
    analyser.fftSize = 4096;
    source.connect(analyser);
    // Chromium pulls a remote track through WebAudio only while an element plays it.
    event.audio.attach().muted = true;
    incoming.set(event.audio.identity, { audio: event.audio, analyser });
  } else if (event.kind === 'dataReceived') {
    data.push({ text: new TextDecoder().decode(event.payload), identity: event.identity });
  }
}

/** The level (dB) of what `identity` sends at `frequency` Hz, or null while nothing of it is received. */
function levelAt(identity: string, frequency: number): number | null {
  const entry = incoming.get(identity);
  if (!entry) return null;
  const bins = new Float32Array(entry.analyser.frequencyBinCount);
  entry.analyser.getFloatFrequencyData(bins);
  const bin = Math.round((frequency / context.sampleRate) * entry.analyser.fftSize);
  return Math.max(bins[bin - 1], bins[bin], bins[bin + 1]);
}

(window as unknown as { roomPage: unknown }).roomPage = {
  async connect(url: string, token: string) {
    await context.resume();
    room = createLivekitRoom();
    room.onEvent(onEvent);
    await room.connect(url, token);
    return room.localIdentity();
  },
  async publishTone(frequency: number) {
    const oscillator = context.createOscillator();
    oscillator.frequency.value = frequency;
    const destination = context.createMediaStreamDestination();
    oscillator.connect(destination);
    oscillator.start();
    await room!.publishMic(new LocalAudioTrack(destination.stream.getAudioTracks()[0]));
  },
  setMuted: (muted: boolean) => room!.setMicMuted(muted),
  canPublish: () => room!.canPublish(),
  allowSubscribers: (identities: string[]) => room!.allowSubscribers(identities),
  send: (text: string) => room!.publishReliableData(new TextEncoder().encode(text)),
  isSpeaking: (identity: string) => room!.isSpeaking(identity),
  disconnect: () => room?.disconnect(),
  levelAt,
  heard: () => [...incoming.keys()],
  events: () => events,
  data: () => data,
};
