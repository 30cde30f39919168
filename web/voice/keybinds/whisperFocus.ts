// The whisper row to show: the member menu sets it after making a whisper preset for a member, and the
// whisper settings page scrolls that row into view and clears it.
import { createSignal } from 'solid-js';

const [whisperFocusRequest, setWhisperFocusRequest] = createSignal<string | null>(null);

export { whisperFocusRequest, setWhisperFocusRequest };

/** The member pages know the request under these names. */
export const focusWhisperRequest = whisperFocusRequest;
export const setFocusWhisperRequest = setWhisperFocusRequest;
