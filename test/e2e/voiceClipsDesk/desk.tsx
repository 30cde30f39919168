// The speech trigger over a loaded page with the program's real speech engine, driven by the tests: a
// recording in the clips mode that the test switches on and off, and what the trigger logged.
import { createRoot, createSignal } from 'solid-js';
import { setRecordingMode } from '../../../web/bodycam/recordingSettingsStore';
import { setVoiceClipsEnabled, storePhrases } from '../../../web/bodycam/voiceClips/phraseStore';
import { createVoiceClipController } from '../../../web/bodycam/voiceClips/voiceClipController';
import { voiceClipStatus } from '../../../web/bodycam/voiceClips/voiceClipState';

const logged: string[] = [];
const consoleError = console.error.bind(console);
console.error = (...args: unknown[]) => {
  logged.push(args.map((arg) => (arg instanceof Error ? arg.message : String(arg))).join(' | '));
  consoleError(...args);
};
const refusals: string[] = [];
document.addEventListener('securitypolicyviolation', (event) =>
  refusals.push(`${event.violatedDirective} ${event.blockedURI}`),
);

const [recording, setRecording] = createSignal(false);
const saved: unknown[] = [];
storePhrases([{ text: 'guarda el clip', heard: [], trained: false }]);
setRecordingMode('clips');
setVoiceClipsEnabled(true);
createRoot(() => createVoiceClipController({ recording, saveClip: (options) => saved.push(options) }));

export const status = () => voiceClipStatus();
export const record = (on: boolean) => setRecording(on);
export const disable = () => setVoiceClipsEnabled(false);
export const report = () => ({ logged, refusals, saved });
