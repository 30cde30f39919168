// The device store of a settings view: the system's microphones and speakers, the member's choice and
// volumes, and the microphone and speaker tests.
import { createSignal, onCleanup } from 'solid-js';
import {
  audioCaptureOptions,
  audioKeys,
  COMMUNICATIONS_DEVICE,
  DEFAULT_DEVICE,
  readSetting,
  storedPercent,
  writeSetting,
} from './audioSettings';
import { requestMicConsent } from './micConsent';
import { playStreamOn, routeToOutput, stopElement } from './outputRouting';
import { wavBlob } from './wav';

export interface AudioDevice {
  deviceId: string;
  label: string;
  kind: 'audioinput' | 'audiooutput';
}

const MIC_TEST_FFT = 256;
const BEEP_HZ = 880;
const BEEP_STARTS = [0.05, 0.33];
const BEEP_SECONDS = 0.15;
const OUTPUT_TEST_MS = 700;

/** The mic test's level: the RMS of the spectrum bytes over 128, at most 1, scaled by the input volume. */
export function spectrumLevel(bytes: Uint8Array, inputVolume: number): number {
  let sum = 0;
  for (const byte of bytes) sum += byte * byte;
  return (Math.min(Math.sqrt(sum / bytes.length) / 128, 1) * inputVolume) / 100;
}

const labelled = (device: MediaDeviceInfo): AudioDevice => ({
  deviceId: device.deviceId,
  kind: device.kind as AudioDevice['kind'],
  label:
    device.label ||
    (device.kind === 'audioinput' ? 'Microphone (' : 'Speaker (') + device.deviceId.slice(0, 8) + ')',
});

// The real device behind the communications pseudo-device: another entry of its kind and group.
function realDeviceOf(devices: MediaDeviceInfo[], kind: MediaDeviceKind): string {
  const pseudo = devices.find((device) => device.kind === kind && device.deviceId === COMMUNICATIONS_DEVICE);
  const real = devices.find(
    (device) =>
      device.kind === kind &&
      device.groupId === pseudo?.groupId &&
      device.deviceId !== COMMUNICATIONS_DEVICE &&
      device.deviceId !== DEFAULT_DEVICE,
  );
  return pseudo && real ? real.deviceId : DEFAULT_DEVICE;
}

const isMissingDevice = (error: unknown) =>
  error instanceof Error && (error.name === 'OverconstrainedError' || error.name === 'NotFoundError');

export async function openMicrophone(deviceId: string): Promise<MediaStream> {
  const options = audioCaptureOptions();
  if (deviceId === DEFAULT_DEVICE) return navigator.mediaDevices.getUserMedia({ audio: options });
  try {
    return await navigator.mediaDevices.getUserMedia({
      audio: { ...options, deviceId: { exact: deviceId } },
    });
  } catch (error) {
    if (!isMissingDevice(error)) throw error;
    return navigator.mediaDevices.getUserMedia({ audio: options });
  }
}

// The output test's two beeps, rendered ahead so that an output device that takes a moment to open
// still plays them whole: a live stream would lose what it sent before the device was ready.
async function renderBeeps(): Promise<AudioBuffer> {
  const rate = 44100;
  const context = new OfflineAudioContext(1, Math.ceil(rate * (BEEP_STARTS[1] + BEEP_SECONDS + 0.05)), rate);
  for (const start of BEEP_STARTS) {
    const oscillator = context.createOscillator();
    oscillator.frequency.value = BEEP_HZ;
    const envelope = context.createGain();
    envelope.gain.setValueAtTime(0, start);
    envelope.gain.linearRampToValueAtTime(0.5, start + 0.01);
    envelope.gain.setValueAtTime(0.5, start + BEEP_SECONDS - 0.01);
    envelope.gain.linearRampToValueAtTime(0, start + BEEP_SECONDS);
    oscillator.connect(envelope).connect(context.destination);
    oscillator.start(start);
    oscillator.stop(start + BEEP_SECONDS);
  }
  return context.startRendering();
}

interface MicTest {
  stream: MediaStream;
  context: AudioContext;
  monitor: HTMLAudioElement | null;
  frame: number;
  monitoring: boolean;
}

export function useAudioDevices() {
  const stored = (key: string) => readSetting(key) || DEFAULT_DEVICE;
  const [inputDevices, setInputDevices] = createSignal<AudioDevice[]>([]);
  const [outputDevices, setOutputDevices] = createSignal<AudioDevice[]>([]);
  const [selectedInput, setSelectedInput] = createSignal(stored(audioKeys.inputDevice));
  const [selectedOutput, setSelectedOutput] = createSignal(stored(audioKeys.outputDevice));
  const [inputVolume, setInputVolume] = createSignal(storedPercent(audioKeys.inputVolume));
  const [outputVolume, setOutputVolume] = createSignal(storedPercent(audioKeys.outputVolume));
  const [micLevel, setMicLevel] = createSignal(0);
  const [isTesting, setTesting] = createSignal(false);
  const [isTestingOutput, setTestingOutput] = createSignal(false);
  const [permissionGranted, setPermissionGranted] = createSignal(false);
  let micTest: MicTest | null = null;
  let outputSound: { url: string; element: HTMLAudioElement } | null = null;
  let outputTimer: ReturnType<typeof setTimeout> | undefined;
  // Every start or stop of the mic test takes a new number, so a start still waiting for the
  // microphone knows when it has been overtaken.
  let micTestRun = 0;

  const chooseInput = (id: string) => {
    writeSetting(audioKeys.inputDevice, id);
    setSelectedInput(id);
  };
  const chooseOutput = (id: string) => {
    writeSetting(audioKeys.outputDevice, id);
    setSelectedOutput(id);
  };

  async function refresh() {
    if (!(await requestMicConsent())) {
      setPermissionGranted(false);
      return;
    }
    try {
      const probe = await navigator.mediaDevices.getUserMedia({ audio: true });
      probe.getTracks().forEach((track) => track.stop());
      setPermissionGranted(true);
      const devices = await navigator.mediaDevices.enumerateDevices();
      if (selectedInput() === COMMUNICATIONS_DEVICE) chooseInput(realDeviceOf(devices, 'audioinput'));
      if (selectedOutput() === COMMUNICATIONS_DEVICE) chooseOutput(realDeviceOf(devices, 'audiooutput'));
      const listed = (kind: MediaDeviceKind) =>
        devices
          .filter((device) => device.kind === kind && device.deviceId !== COMMUNICATIONS_DEVICE)
          .map(labelled);
      setInputDevices(listed('audioinput'));
      setOutputDevices(listed('audiooutput'));
    } catch (error) {
      console.error('Failed to enumerate audio devices:', error);
      setPermissionGranted(false);
    }
  }

  function stopMicTest() {
    micTestRun++;
    const test = micTest;
    micTest = null;
    setTesting(false);
    setMicLevel(0);
    if (!test) return;
    cancelAnimationFrame(test.frame);
    if (test.monitor) stopElement(test.monitor);
    test.stream.getTracks().forEach((track) => track.stop());
    void test.context.close().catch(() => {});
  }

  async function startMicTest(options: { monitor?: boolean } = {}) {
    const monitoring = options.monitor ?? true;
    stopMicTest();
    const run = micTestRun;
    if (!(await requestMicConsent()) || run !== micTestRun) return;
    try {
      const stream = await openMicrophone(selectedInput());
      if (run !== micTestRun) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      const context = new AudioContext();
      const analyser = context.createAnalyser();
      analyser.fftSize = MIC_TEST_FFT;
      analyser.smoothingTimeConstant = 0.5;
      context.createMediaStreamSource(stream).connect(analyser);
      const test: MicTest = { stream, context, monitor: null, frame: 0, monitoring };
      micTest = test;
      setTesting(true);
      const bins = new Uint8Array(analyser.frequencyBinCount);
      const measure = () => {
        if (micTest !== test) return;
        analyser.getByteFrequencyData(bins);
        setMicLevel(spectrumLevel(bins, inputVolume()));
        test.frame = requestAnimationFrame(measure);
      };
      test.frame = requestAnimationFrame(measure);
      if (monitoring) {
        const monitor = await playStreamOn(stream, outputVolume() / 100, selectedOutput());
        if (micTest === test) test.monitor = monitor;
        else stopElement(monitor);
      }
    } catch (error) {
      console.error('Failed to start mic test:', error);
      stopMicTest();
    }
  }

  // The test ends after a fixed time; its sound plays to its end unless a new test or the end of the
  // view stops it.
  function endOutputTest() {
    clearTimeout(outputTimer);
    setTestingOutput(false);
  }

  function releaseOutputSound() {
    if (!outputSound) return;
    outputSound.element.pause();
    URL.revokeObjectURL(outputSound.url);
    outputSound = null;
  }

  async function startOutputTest() {
    releaseOutputSound();
    endOutputTest();
    try {
      const url = URL.createObjectURL(wavBlob(await renderBeeps()));
      const sound = { url, element: new Audio(url) };
      outputSound = sound;
      sound.element.volume = Math.min(1, Math.max(0, outputVolume() / 100));
      sound.element.addEventListener('ended', () => outputSound === sound && releaseOutputSound());
      setTestingOutput(true);
      outputTimer = setTimeout(endOutputTest, OUTPUT_TEST_MS);
      await routeToOutput(sound.element, selectedOutput());
      await sound.element.play();
    } catch (error) {
      console.error('Failed to start output test:', error);
      releaseOutputSound();
      endOutputTest();
    }
  }

  const onDeviceChange = () => void refresh();
  navigator.mediaDevices?.addEventListener('devicechange', onDeviceChange);
  onCleanup(() => {
    navigator.mediaDevices?.removeEventListener('devicechange', onDeviceChange);
    stopMicTest();
    releaseOutputSound();
    endOutputTest();
  });
  void refresh();

  return {
    inputDevices,
    outputDevices,
    selectedInput,
    selectedOutput,
    inputVolume,
    outputVolume,
    micLevel,
    isTesting,
    isTestingOutput,
    permissionGranted,
    selectInput(id: string) {
      chooseInput(id);
      if (micTest) void startMicTest({ monitor: micTest.monitoring });
    },
    selectOutput(id: string) {
      chooseOutput(id);
      if (micTest?.monitor) void routeToOutput(micTest.monitor, id);
    },
    changeInputVolume(percent: number) {
      writeSetting(audioKeys.inputVolume, String(percent));
      setInputVolume(percent);
    },
    changeOutputVolume(percent: number) {
      writeSetting(audioKeys.outputVolume, String(percent));
      setOutputVolume(percent);
    },
    startMicTest,
    stopMicTest,
    isMonitoring: () => micTest?.monitor != null,
    startOutputTest,
  };
}

export type AudioDevices = ReturnType<typeof useAudioDevices>;
