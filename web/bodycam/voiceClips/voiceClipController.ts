// The speech trigger: while the member records clips with voice clips on and a phrase to say, it listens for
// the phrases and saves a clip for each one heard, of that phrase's own length when it has one.
import { createEffect, createMemo, on, onCleanup } from 'solid-js';
import { recordingMode } from '../recordingSettingsStore';
import { listenForPhrases } from './phraseListeners';
import { secondsForHeard, triggerPhrases, voiceClipsEnabled } from './phraseStore';
import { releaseSpeechModel } from './speechModel';
import { failureOf } from './voiceClipFailure';
import { setVoiceClipFailure, setVoiceClipStatus, voiceClipTraining } from './voiceClipState';

export interface VoiceClipPorts {
  /** Whether the bodycam records. */
  recording(): boolean;
  saveClip(options: { byVoice: true; seconds?: number }): unknown;
}

const sameTexts = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((text, index) => text === b[index]);

export function createVoiceClipController(ports: VoiceClipPorts): void {
  // Edits that leave the phrases as they were (a clip length, a case change) do not restart listening.
  const phrases = createMemo(triggerPhrases, [], { equals: sameTexts });
  const active = () =>
    voiceClipsEnabled() &&
    phrases().length > 0 &&
    !voiceClipTraining() &&
    ports.recording() &&
    recordingMode() === 'clips';

  createEffect(() => {
    if (!active()) {
      setVoiceClipStatus(voiceClipsEnabled() ? 'idle' : 'off');
      return;
    }
    setVoiceClipStatus('loading');
    let ended = false;
    let stop: (() => void) | null = null;
    listenForPhrases(phrases(), (heard) => {
      void ports.saveClip({ byVoice: true, seconds: secondsForHeard(heard) });
    }).then(
      (stopListening) => {
        if (ended) return stopListening();
        stop = stopListening;
        setVoiceClipStatus('listening');
      },
      (error) => {
        if (ended) return;
        console.error("voice clip: couldn't start listening", error);
        setVoiceClipFailure(failureOf(error));
        setVoiceClipStatus('error');
      },
    );
    onCleanup(() => {
      ended = true;
      stop?.();
    });
  });

  createEffect(
    on(
      voiceClipsEnabled,
      (enabled) => {
        if (!enabled) releaseSpeechModel();
      },
      { defer: true },
    ),
  );
  onCleanup(releaseSpeechModel);
}
