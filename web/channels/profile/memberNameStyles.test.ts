// @vitest-environment node
import { createRoot } from 'solid-js';
import { describe, expect, it, vi } from 'vitest';
import { createMemberNameStyles } from './memberNameStyles';

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('member name styles', () => {
  it('asks for each member once, answers the stored style, and asks again after a failed request', async () => {
    const fetchInfo = vi.fn(async (userId: string) => {
      if (userId === 'down') throw new Error('unreachable');
      return userId === 'ana' ? { style: { name: { font: 'retro' } } } : { style: 'none' };
    });
    const styleOf = createRoot(() => createMemberNameStyles(fetchInfo));
    expect(styleOf('ana')).toBeUndefined();
    expect(styleOf('ana')).toBeUndefined();
    styleOf('bea');
    styleOf('down');
    await settle();
    expect(styleOf('ana')).toEqual({ font: 'retro' });
    expect(styleOf('bea')).toBeUndefined();
    expect(fetchInfo.mock.calls.map(([userId]) => userId)).toEqual(['ana', 'bea', 'down']);
    styleOf('down');
    expect(fetchInfo).toHaveBeenCalledTimes(4);
  });
});
