// What the speech trigger and the training share with the settings page: the trigger's status, and whether a
// training dialog is open (the trigger pauses meanwhile, so the two never fight over the microphone).
import { createSignal } from 'solid-js';
import type { VoiceClipFailure } from './voiceClipFailure';

export type VoiceClipStatus = 'off' | 'idle' | 'loading' | 'listening' | 'error';

export const [voiceClipStatus, setVoiceClipStatus] = createSignal<VoiceClipStatus>('off');
/** What failed, while the status is "error". */
export const [voiceClipFailure, setVoiceClipFailure] = createSignal<VoiceClipFailure>('microphone');
export const [voiceClipTraining, setVoiceClipTraining] = createSignal(false);
