// The voice engine in a store of its own, over memory rooms, driven by the tests from inside a loaded page.
import { render } from 'solid-js/web';
import { onToast } from '../../../web/foundation/feedback/toasts';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider, useTheme, type ThemeStore } from '../../../web/preferences/ThemeProvider';
import { createVolumeMeter, type VolumeMeter } from '../../../web/voice/audio/volumeMeter';
import { latestChannelRoom } from '../../../web/voice/rooms/memoryRoom';
import { useVoice, VoiceProvider } from '../../../web/voice/VoiceProvider';
import type { VoiceEngine } from '../../../web/voice/engine/voiceEngine';

let voice: VoiceEngine | null = null;
let theme: ThemeStore | null = null;
let sentMeter: VolumeMeter | null = null;
const toastKeys: string[] = [];
onToast((toast) => toastKeys.push(toast.key ?? ''));

function Probe() {
  voice = useVoice();
  theme = useTheme();
  return null;
}

const place = document.createElement('div');
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <VoiceProvider>
          <Probe />
        </VoiceProvider>
      </ThemeProvider>
    </I18nProvider>
  ),
  place,
);

const engine = () => voice!;
const room = () => latestChannelRoom()!;

export const ready = () => voice !== null;
export const join = (channelId: string) => engine().joinChannel(channelId);
export const channel = () => engine().currentChannelId();
export const setInputMode = (mode: 'vad' | 'ptt') => engine().setInputMode(mode);
export const hold = (held: boolean) => engine().setTransmitting(held);
export const localSpeaking = () => engine().localSpeaking();
export const setRadioEffect = (on: boolean) => theme!.setRadioEqEnabled(on);
export const setParticipantVolume = (identity: string, percent: number) =>
  engine().setParticipantVolume(identity, percent);
export const toasts = () => toastKeys;
export const leave = () => engine().leaveChannel();

/** Whether live sound from the microphone reaches the room now. */
export function sending(): boolean {
  const track = room().sentTrack();
  return track !== null && track.enabled && track.readyState === 'live';
}

/** The name of the processor the published microphone runs through, or null. */
export const processorName = () => room().micTrack()?.getProcessor()?.name ?? null;
/** Whether the published track is the processor's output rather than the raw microphone. */
export const sendsProcessed = () => room().micTrack()?.getProcessor()?.processedTrack === room().sentTrack();

/** Meters what the room receives from the microphone; answers the loudest level over the next `ms`. */
export async function sentLevel(ms: number): Promise<number> {
  sentMeter?.cleanup();
  sentMeter = createVolumeMeter(room().sentTrack()!);
  let highest = 0;
  const until = performance.now() + ms;
  while (performance.now() < until) {
    highest = Math.max(highest, sentMeter!.volume());
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return highest;
}

/**
 * The strength of each frequency of `tones` over the next `ms`, in what the room receives and in the raw
 * microphone under it, read together: per frequency, the median of the analyser's readings there. Clicks and
 * dropouts of a busy sound server spread over every frequency and distortion adds only other ones, so neither
 * moves it; and comparing the room's share of each tone with the microphone's takes out whatever the sound
 * server and the microphone's gain control do to both.
 */
export async function sentToneLevels(
  tones: number[],
  ms: number,
): Promise<{ sent: Record<number, number>; raw: Record<number, number> }> {
  const track = room().micTrack()!;
  const sources = {
    sent: room().sentTrack()!,
    raw: (track as unknown as { _mediaStreamTrack: MediaStreamTrack })._mediaStreamTrack,
  };
  const context = new AudioContext();
  const meters = Object.entries(sources).map(([name, source]) => {
    const input = context.createMediaStreamSource(new MediaStream([source]));
    const analyser = context.createAnalyser();
    analyser.fftSize = 8192;
    analyser.smoothingTimeConstant = 0;
    input.connect(analyser);
    return { name, input, analyser, readings: tones.map(() => [] as number[]) };
  });
  const bins = new Float32Array(meters[0].analyser.frequencyBinCount);
  try {
    const until = performance.now() + ms;
    while (performance.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      for (const meter of meters) {
        meter.analyser.getFloatFrequencyData(bins);
        tones.forEach((hz, at) => {
          const bin = Math.round((hz * meter.analyser.fftSize) / context.sampleRate);
          meter.readings[at].push(10 ** (Math.max(bins[bin - 1], bins[bin], bins[bin + 1]) / 20));
        });
      }
    }
  } finally {
    for (const meter of meters) meter.input.disconnect();
    await context.close();
  }
  const median = (values: number[]) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;
  const levels = (name: string) =>
    Object.fromEntries(
      tones.map((hz, at) => [hz, median(meters.find((m) => m.name === name)!.readings[at])]),
    );
  return { sent: levels('sent'), raw: levels('raw') };
}

/** A remote member whose voice is a steady tone made in the page. */
export function addRemoteTone(identity: string, hz: number) {
  const context = new AudioContext();
  const oscillator = context.createOscillator();
  oscillator.frequency.value = hz;
  const gain = context.createGain();
  gain.gain.value = 0.5;
  const destination = context.createMediaStreamDestination();
  oscillator.connect(gain).connect(destination);
  oscillator.start();
  return room().addRemoteTrack(identity, destination.stream.getAudioTracks()[0]);
}

export async function outputNamed(label: string) {
  const devices = await navigator.mediaDevices.enumerateDevices();
  return devices.find((device) => device.kind === 'audiooutput' && device.label === label)?.deviceId;
}
export async function inputNamed(label: string) {
  const devices = await navigator.mediaDevices.enumerateDevices();
  return devices.find((device) => device.kind === 'audioinput' && device.label === label)?.deviceId;
}
