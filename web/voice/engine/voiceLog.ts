// The member's voice log: who moved the member to another channel or kicked them out of one, newest first, at
// most 100 entries.
import { createSignal } from 'solid-js';
import { entryId } from './whisperHistory';

const VOICE_LOG_MAX = 100;

export interface VoiceLogEntry {
  id: string;
  kind: 'move' | 'kick';
  byId: string;
  byName: string;
  byAvatar?: string | null;
  from?: string | null;
  to?: string | null;
  ts: number;
}

export function createVoiceLog() {
  const [voiceLog, setVoiceLog] = createSignal<VoiceLogEntry[]>([]);

  function noteVoiceLog(entry: Omit<VoiceLogEntry, 'id'>) {
    const logged = { ...entry, id: entryId(entry.ts, entry.kind) };
    setVoiceLog((log) => [logged, ...log].slice(0, VOICE_LOG_MAX));
  }

  return { voiceLog, noteVoiceLog };
}
