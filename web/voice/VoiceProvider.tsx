// The voice engine as the main window's first feature store.
import { createContext, onCleanup, useContext, type ParentProps } from 'solid-js';
import { useTheme } from '../preferences/ThemeProvider';
import { getShell } from '../shell/shell';
import { createVoiceEngine, type VoiceEngine } from './engine/voiceEngine';

const VoiceContext = createContext<VoiceEngine>();

export function VoiceProvider(props: ParentProps) {
  const engine = createVoiceEngine(useTheme());
  onCleanup(engine.dispose);
  const shell = getShell();
  if (shell) {
    let stopListening: (() => void) | null = null;
    let ended = false;
    void shell.listen('overlay:tick', engine.overlayTick).then((unlisten) => {
      if (ended) unlisten();
      else stopListening = unlisten;
    });
    onCleanup(() => {
      ended = true;
      stopListening?.();
    });
  }
  return <VoiceContext.Provider value={engine}>{props.children}</VoiceContext.Provider>;
}

export function useVoice(): VoiceEngine {
  const engine = useContext(VoiceContext);
  if (!engine) throw new Error('useVoice must be used within a VoiceProvider');
  return engine;
}
