// Why clips by voice could not start, as the member reads it: the speech model that did not come, or else the
// microphone and the audio it is heard through.
import type { TextKey } from '../../i18n/keys';
import { SpeechModelError } from './speechModel';

export type VoiceClipFailure = 'model' | 'microphone';

export const failureOf = (error: unknown): VoiceClipFailure =>
  error instanceof SpeechModelError ? 'model' : 'microphone';

export const failureTextKey = (failure: VoiceClipFailure): TextKey =>
  failure === 'model' ? 'settings.bodycam.voiceClipModelError' : 'settings.bodycam.voiceClipError';
