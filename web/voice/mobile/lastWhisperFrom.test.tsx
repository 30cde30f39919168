import { createRoot, createSignal } from 'solid-js';
import { afterEach, expect, it, vi } from 'vitest';
import type { WhisperHistoryEntry } from '../engine/whisperHistory';
import { lastWhisperFrom } from './lastWhisperFrom';

afterEach(() => vi.useRealTimers());

const entry = (dir: 'in' | 'out', name: string, ts: number): WhisperHistoryEntry => ({
  id: `${ts}_${dir}`,
  dir,
  name,
  channelIds: [],
  direct: false,
  reply: false,
  ts,
});

it('names the newest incoming sender for two minutes, re-checked as time passes', () => {
  vi.useFakeTimers({ now: 1_000_000 });
  const [history, setHistory] = createSignal<WhisperHistoryEntry[]>([]);
  createRoot((dispose) => {
    const name = lastWhisperFrom(history);
    expect(name()).toBeNull();
    setHistory([entry('out', 'Me', 1_000_000), entry('in', 'Ana', 990_000), entry('in', 'Old', 900_000)]);
    expect(name()).toBe('Ana');
    vi.advanceTimersByTime(105_000);
    expect(name()).toBe('Ana');
    vi.advanceTimersByTime(5000);
    expect(name()).toBeNull();
    dispose();
  });
});
