// The speaking level of a track: the RMS of its waveform, between 0 and 1.
import { sharedAudioContext } from './sharedAudioContext';

const meterContext = sharedAudioContext();
const FFT_SIZE = 512;

/** The RMS of 8-bit samples centred on 128, between 0 and 1. */
export function byteRms(bytes: Uint8Array): number {
  let sum = 0;
  for (const byte of bytes) sum += ((byte - 128) / 128) ** 2;
  return Math.sqrt(sum / bytes.length);
}

export interface VolumeMeter {
  volume(): number;
  cleanup(): void;
}

export function createVolumeMeter(track: MediaStreamTrack): VolumeMeter | null {
  try {
    const context = meterContext();
    const source = context.createMediaStreamSource(new MediaStream([track]));
    const analyser = context.createAnalyser();
    analyser.fftSize = FFT_SIZE;
    analyser.smoothingTimeConstant = 0;
    source.connect(analyser);
    const samples = new Uint8Array(FFT_SIZE);
    return {
      volume() {
        analyser.getByteTimeDomainData(samples);
        return byteRms(samples);
      },
      cleanup() {
        source.disconnect();
        analyser.disconnect();
      },
    };
  } catch {
    console.warn('createVolumeMeter failed');
    return null;
  }
}
