// @vitest-environment node
import { expect, it } from 'vitest';
import { hasWhisperTarget, whisperShortcutUsable } from './shortcuts';

it.each([
  [{ channelIds: ['c1'] }, true],
  [{ channelIds: [], userId: 'u1' }, true],
  [{ channelIds: [], userId: '' }, false],
  [{ channelIds: [] }, false],
])('a whisper preset %j is usable: %s', (whisper, usable) => {
  expect(whisperShortcutUsable(whisper)).toBe(usable);
  expect(hasWhisperTarget(whisper)).toBe(usable);
});
