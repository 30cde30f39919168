import { describe, expect, it } from 'vitest';
import { askLowestPlayoutDelay } from './lowestPlayoutDelay';

// Receivers as each engine shapes them: the current attribute, Chromium 102's older one, or neither.
const cases: {
  engine: string;
  receiver: Record<string, number | null>;
  after: Record<string, number | null>;
}[] = [
  {
    engine: 'current Chromium',
    receiver: { jitterBufferTarget: null, playoutDelayHint: null },
    after: { jitterBufferTarget: 0, playoutDelayHint: null },
  },
  { engine: 'Chromium 102', receiver: { playoutDelayHint: null }, after: { playoutDelayHint: 0 } },
  { engine: 'an engine with neither', receiver: {}, after: {} },
];

describe('askLowestPlayoutDelay', () => {
  it.each(cases)('asks $engine for no playout floor through the attribute it has', ({ receiver, after }) => {
    askLowestPlayoutDelay(receiver as unknown as RTCRtpReceiver);
    expect(receiver).toEqual(after);
  });

  it('leaves a track without a receiver alone', () => {
    expect(() => askLowestPlayoutDelay(undefined)).not.toThrow();
  });
});
