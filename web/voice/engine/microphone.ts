// The one microphone track all rooms share: opened on the device of the settings (the default one when that is
// gone), opened anew when the device or the echo and gain settings change, stopped as the member leaves voice.
import { createLocalAudioTrack, type LocalAudioTrack } from 'livekit-client';
import { pushToast } from '../../foundation/feedback/toasts';
import { audioCaptureOptions, DEFAULT_DEVICE, storedInputDevice } from '../audio/audioSettings';
import { requestMicConsent } from '../audio/micConsent';

const micDeviceKey = (deviceId: string) => {
  const options = audioCaptureOptions();
  return deviceId + '|' + (options.echoCancellation ? '1' : '0') + (options.autoGainControl ? '1' : '0');
};
const isMissingDevice = (error: unknown) =>
  error instanceof Error && (error.name === 'OverconstrainedError' || error.name === 'NotFoundError');

export function createMicrophone() {
  let mic: { track: LocalAudioTrack; key: string } | null = null;

  /** The running track for the current settings, opened first where there is none; refused without consent. */
  async function ensure(): Promise<LocalAudioTrack> {
    if (!(await requestMicConsent())) throw new Error('microphone consent denied');
    const deviceId = storedInputDevice();
    const key = micDeviceKey(deviceId);
    if (mic && mic.key === key && mic.track.mediaStreamTrack.readyState === 'live') return mic.track;
    stop();
    const options = audioCaptureOptions();
    let track: LocalAudioTrack;
    try {
      track = await createLocalAudioTrack(
        deviceId === DEFAULT_DEVICE ? options : { ...options, deviceId: { exact: deviceId } },
      );
    } catch (error) {
      if (deviceId === DEFAULT_DEVICE || !isMissingDevice(error)) throw error;
      console.warn('selected microphone unavailable, using the default');
      track = await createLocalAudioTrack(options);
      pushToast({ kind: 'info', key: 'voice.micFallback' });
    }
    mic = { track, key };
    return track;
  }

  function stop() {
    const old = mic;
    mic = null;
    if (!old) return;
    void old.track
      .stopProcessor()
      .catch(() => {})
      .finally(() => old.track.stop());
  }

  return { ensure, stop };
}
