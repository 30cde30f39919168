// The LiveKit adapter reaches no server here: a join against a closed loopback port fails as a join
// failure and leaves no channel.
import { createRoot } from 'solid-js';
import { afterEach, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { testPreferences } from '../engine/testPreferences';
import { createVoiceEngine } from '../engine/voiceEngine';

afterEach(() => vi.unstubAllGlobals());

it('a join against an unreachable LiveKit url ends in "voice.joinFailed" and no channel', async () => {
  vi.stubGlobal(
    'fetch',
    async () => new Response(JSON.stringify({ token: 'token', url: 'ws://127.0.0.1:1' })),
  );
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const toasts: Toast[] = [];
  const stop = onToast((toast) => toasts.push(toast));
  await createRoot(async (end) => {
    const engine = createVoiceEngine(testPreferences());
    await engine.joinChannel('a');
    expect(toasts.map((toast) => toast.key)).toEqual(['voice.joinFailed']);
    expect(engine.currentChannelId()).toBeNull();
    expect(engine.connecting()).toBe(false);
    engine.dispose();
    end();
  });
  stop();
}, 30_000);
