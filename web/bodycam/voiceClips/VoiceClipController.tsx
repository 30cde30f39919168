// The speech trigger in the signed-in desktop app, saving clips through the bodycam it sits under.
import { useBodycam } from '../BodycamProvider';
import { createVoiceClipController } from './voiceClipController';

export function VoiceClipController() {
  const bodycam = useBodycam();
  createVoiceClipController({ recording: bodycam.recording, saveClip: bodycam.saveClip });
  return null;
}
