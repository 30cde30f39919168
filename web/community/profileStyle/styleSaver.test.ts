// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStyleSaver, SAVE_DELAY_MS } from './styleSaver';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function saverWith(send: (patch: object) => Promise<unknown>) {
  const saved = vi.fn();
  const failed = vi.fn();
  const sent = vi.fn(send);
  return { saver: createStyleSaver({ send: sent, saved, failed }), sent, saved, failed };
}

describe('the pending style patch', () => {
  it('sends three quick colour changes as one request with the last values', async () => {
    const { saver, sent, saved } = saverWith(async (patch) => ({ style: patch }));
    for (const colour of ['#111111', '#222222', '#333333']) {
      saver.change({ primaryColor: colour });
      await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 100);
    }
    expect(sent).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(100);
    expect(sent.mock.calls).toEqual([[{ primaryColor: '#333333' }]]);
    expect(saved).toHaveBeenCalledWith({ style: { primaryColor: '#333333' } });
  });

  it('sends a failed patch again with the next change, under the newer values', async () => {
    let fail = true;
    const { saver, sent, failed } = saverWith(async (patch) => {
      if (fail) throw new Error('offline');
      return { style: patch };
    });
    saver.change({ nameEffect: 'neon', nameColor1: '#a5f3fc' });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(failed).toHaveBeenCalledTimes(1);
    fail = false;
    saver.change({ nameColor1: '#ef4444' });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(sent.mock.calls[1]).toEqual([{ nameEffect: 'neon', nameColor1: '#ef4444' }]);
    expect(saver.waiting()).toBe(false);
  });

  it('sends a waiting patch at once when flushed, and nothing when none waits', async () => {
    const { saver, sent } = saverWith(async () => ({}));
    await saver.flush();
    saver.change({ accentColor: null });
    await saver.flush();
    expect(sent.mock.calls).toEqual([[{ accentColor: null }]]);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(sent).toHaveBeenCalledTimes(1);
  });
});
