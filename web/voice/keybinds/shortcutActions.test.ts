import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it } from 'vitest';
import type { DutyPreset } from './hotKeyPorts';
import { runShortcutAction, type ShortcutActionPorts, type ShortcutRun } from './shortcutActions';

const events: string[] = [];
const record = (event: Event) =>
  events.push(event.type + ' ' + JSON.stringify((event as CustomEvent).detail ?? null));
window.addEventListener('tolvo:open-settings', record);
window.addEventListener('tolvo:edit-overlay', record);
afterEach(() => void events.splice(0));

function ports(options: { bodycam?: boolean } = {}) {
  const done: string[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      void done.push([name, ...args.map((arg) => JSON.stringify(arg))].join(' '));
  const [overlayEnabled, setOverlayEnabled] = createSignal(false);
  const presets: DutyPreset[] = [{ id: 'p1', label: 'Traffic stop', plate: 'AB-12' }];
  const fake = {
    voice: { joinChannel: async (id: string) => note('join')(id), leaveChannel: async () => note('leave')() },
    realtime: { setDutyStatus: note('duty') },
    preferences: { overlayEnabled, setOverlayEnabled },
    dutyPresets: () => presets,
    bodycam: options.bodycam
      ? { saveClip: note('clip'), toggleManualRecording: note('record'), markMoment: note('mark') }
      : undefined,
  } as unknown as ShortcutActionPorts;
  return { fake, done, overlayEnabled };
}

describe('runShortcutAction', () => {
  it.each<[ShortcutRun, string[]]>([
    [{ action: 'joinChannel', channelId: 'c1' }, ['join "c1"']],
    [{ action: 'joinChannel' }, []],
    [{ action: 'dutyPreset', presetId: 'p1' }, ['duty {"status":"Traffic stop","plate":"AB-12"}']],
    [{ action: 'dutyPreset', presetId: 'gone' }, []],
    [{ action: 'clearDutyStatus' }, ['duty {"status":"available"}']],
    [{ action: 'leaveVoice' }, ['leave']],
    [{ action: 'saveBodycamClip' }, ['clip']],
    [{ action: 'toggleBodycamRecording' }, ['record']],
    [{ action: 'markBodycamMoment' }, ['mark']],
    [{ action: 'nonsense' }, []],
  ])('%j', (run, expected) => {
    const { fake, done } = ports({ bodycam: true });
    runShortcutAction(fake, run);
    expect(done).toEqual(expected);
  });

  it('without a bodycam its actions find nothing to do', () => {
    const { fake, done } = ports();
    runShortcutAction(fake, { action: 'saveBodycamClip' });
    expect(done).toEqual([]);
  });

  it('flips the overlay and sends the settings and overlay editor events', () => {
    const { fake, overlayEnabled } = ports();
    runShortcutAction(fake, { action: 'toggleOverlay' });
    expect(overlayEnabled()).toBe(true);
    runShortcutAction(fake, { action: 'toggleOverlay' });
    expect(overlayEnabled()).toBe(false);
    runShortcutAction(fake, { action: 'openSettings' });
    runShortcutAction(fake, { action: 'editOverlay' });
    expect(events).toEqual(['tolvo:open-settings {}', 'tolvo:edit-overlay null']);
  });
});
