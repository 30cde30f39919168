// Spoken announcements through the browser's speech synthesis.
import { outputLevel } from './sfx';

const VOICES_WAIT_MS = 400;

// The voice list may still be loading: wait for it to change, or a moment at most.
function voicesLoaded(synthesis: SpeechSynthesis): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      synthesis.removeEventListener('voiceschanged', done);
      resolve();
    };
    const timer = setTimeout(done, VOICES_WAIT_MS);
    synthesis.addEventListener('voiceschanged', done);
  });
}

function voiceFor(voices: SpeechSynthesisVoice[], language: string) {
  const prefix = language.slice(0, 2).toLowerCase();
  return (
    voices.find((voice) => voice.lang === language) ??
    voices.find((voice) => voice.lang.toLowerCase().startsWith(prefix)) ??
    voices.find((voice) => voice.default)
  );
}

/**
 * Speaks `text`; answers false when nobody would hear it: no speech synthesis, a failure, or no voice at
 * all once the list had its chance to load.
 */
export async function speakText(
  text: string,
  language: string,
  volume = 1,
  options: { rate?: number; pitch?: number } = {},
): Promise<boolean> {
  try {
    const synthesis = window.speechSynthesis;
    if (!synthesis) return false;
    if (!synthesis.getVoices().length) await voicesLoaded(synthesis);
    const voices = synthesis.getVoices();
    if (!voices.length) return false;
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = language;
    utterance.volume = outputLevel(volume);
    utterance.rate = options.rate ?? 1.05;
    if (options.pitch !== undefined) utterance.pitch = options.pitch;
    const voice = voiceFor(voices, language);
    if (voice) utterance.voice = voice;
    synthesis.cancel();
    synthesis.speak(utterance);
    return true;
  } catch {
    return false;
  }
}
