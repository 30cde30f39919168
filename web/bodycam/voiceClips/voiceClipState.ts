// What the speech trigger and the training share with the settings page: the trigger's status, and whether a
// training dialog is open (the trigger pauses meanwhile, so the two never fight over the microphone).
import { createSignal } from 'solid-js';

export type VoiceClipStatus = 'off' | 'idle' | 'loading' | 'listening' | 'error';

export const [voiceClipStatus, setVoiceClipStatus] = createSignal<VoiceClipStatus>('off');
export const [voiceClipTraining, setVoiceClipTraining] = createSignal(false);
