import { createRoot, createSignal } from 'solid-js';
import { afterEach, describe, expect, it } from 'vitest';
import type { ChannelListItem } from '../../channels/channelTree';
import type { CaptureSource } from '../../bodycam/bodycamBridge';
import type { CustomShortcut, WhisperShortcut } from '../keybinds/shortcuts';
import { globalWhisperScope } from '../keybinds/KeybindsProvider';
import type { RemoteControlPorts } from './remoteControl';
import { CONTROL_EVENT, startRemoteControl } from './RemoteControlBridge';

const bind = { code: 'F1', ctrlKey: false, shiftKey: false, altKey: false };
const whisper = (fields: Partial<WhisperShortcut>): WhisperShortcut => ({
  id: 'w',
  name: 'W',
  bind,
  channelIds: [],
  ...fields,
});

let unmounts: (() => void)[] = [];
afterEach(() => unmounts.splice(0).forEach((unmount) => unmount()));

interface Setup {
  whispers?: WhisperShortcut[];
  profileWhispers?: WhisperShortcut[];
  shortcuts?: CustomShortcut[];
  sources?: () => Promise<CaptureSource[]>;
  connected?: boolean;
}

// The bridge over fake stores; `done` records every action as a short text, `sent` every outgoing event.
function mount(setup: Setup = {}) {
  const done: string[] = [];
  const sent: { event: string; payload: unknown }[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      void done.push([name, ...args.map((arg) => JSON.stringify(arg))].join(' '));
  const [muted, setMuted] = createSignal(false);
  const [deafened] = createSignal(false);
  const [sharing, setSharing] = createSignal(false);
  const [connected, setConnected] = createSignal(setup.connected ?? true);
  const [overlayEnabled, setOverlayEnabled] = createSignal(false);
  const channels: ChannelListItem[] = [
    { type: 'channel', id: 'c1', name: 'Central' } as ChannelListItem,
    { type: 'separator', id: 'c2', label: 'Line' } as ChannelListItem,
  ];
  const ports: RemoteControlPorts = {
    keybinds: {
      whispersIn: (scope: string) =>
        scope === globalWhisperScope ? (setup.whispers ?? []) : (setup.profileWhispers ?? []),
      customShortcuts: setup.shortcuts ?? [],
    },
    voice: {
      muted,
      deafened,
      toggleMute: () => setMuted(!muted()),
      toggleDeafen: note('deafen'),
      joinChannel: async (id: string) => note('join')(id),
      leaveChannel: async () => note('leave')(),
    },
    whispers: { startWhisper: note('whisper'), stopWhisper: note('stopWhisper') },
    realtime: {
      connected,
      sendControlEvent: (event: string, payload?: unknown) => void sent.push({ event, payload }),
      setDutyStatus: note('duty'),
    },
    preferences: { overlayEnabled, setOverlayEnabled },
    dutyPresets: () => [{ id: 'p1', label: 'Patrol' }],
    channels: () => channels,
    bodycam: {
      sharing,
      canShare: () => true,
      toggleSharing: note('toggleSharing'),
      stopSharing: note('stopSharing'),
      startWithSource: note('start'),
      saveClip: note('clip'),
      toggleManualRecording: note('record'),
      markMoment: note('mark'),
    },
    listCaptureSources: setup.sources ?? (async () => []),
  } as unknown as RemoteControlPorts;
  createRoot((dispose) => {
    startRemoteControl(ports);
    unmounts.push(dispose);
  });
  const control = (action: unknown, payload?: unknown) =>
    window.dispatchEvent(new CustomEvent(CONTROL_EVENT, { detail: { action, payload } }));
  const syncs = () => sent.filter((entry) => entry.event === 'sync');
  return { done, sent, syncs, control, setMuted, setSharing, setConnected, overlayEnabled };
}

describe('remote whispers', () => {
  it.each<[string, unknown, WhisperShortcut[], string[]]>([
    [
      'keeps only the text channel ids',
      { channelIds: ['A', 5, 'B'] },
      [],
      ['whisper ["A","B"] [] {"private":false}'],
    ],
    [
      'takes the private flag of the shared preset with exactly that channel set',
      { channelIds: ['B', 5, 'A'] },
      [whisper({ channelIds: ['A'], private: false }), whisper({ channelIds: ['A', 'B'], private: true })],
      ['whisper ["B","A"] [] {"private":true}'],
    ],
    [
      'ignores a preset that names a member, or covers more channels',
      { channelIds: ['A', 'B'] },
      [
        whisper({ channelIds: ['A', 'B'], userId: 'u9', private: true }),
        whisper({ channelIds: ['A', 'B', 'C'], private: true }),
      ],
      ['whisper ["A","B"] [] {"private":false}'],
    ],
    ['does nothing for an empty list', { channelIds: [] }, [], []],
    ['does nothing without a list', undefined, [], []],
    ['does nothing for a list without texts', { channelIds: [1, null] }, [], []],
  ])('%s', (_name, payload, whispers, expected) => {
    const { control, done } = mount({ whispers });
    control('whisper.start', payload);
    expect(done).toEqual(expected);
  });

  it('stops the whisper', () => {
    const { control, done } = mount();
    control('whisper.stop');
    expect(done).toEqual(['stopWhisper']);
  });
});

describe('remote bodycam', () => {
  it('stops only while sharing, and starts only with a text source id', () => {
    const { control, done, setSharing } = mount();
    control('bodycam.stop');
    control('bodycam.start', { sourceId: 7 });
    control('bodycam.start');
    expect(done).toEqual([]);
    setSharing(true);
    control('bodycam.stop');
    control('bodycam.start', { sourceId: 'window:3' });
    control('bodycam.toggle');
    expect(done).toEqual(['stopSharing', 'start "window:3"', 'toggleSharing']);
  });

  it.each<[string, () => Promise<CaptureSource[]>, unknown[]]>([
    [
      'lists the sources without their pictures',
      async () => [{ id: 's1', title: 'Screen', kind: 'screen', thumbnail: 'data:' }],
      [{ id: 's1', title: 'Screen', kind: 'screen' }],
    ],
    ['answers an empty list when listing fails', () => Promise.reject(new Error('no host')), []],
  ])('%s', async (_name, sources, expected) => {
    const { control, sent } = mount({ sources });
    sent.splice(0);
    control('bodycam.sources');
    await expect.poll(() => sent).toEqual([{ event: 'bodycam.sources', payload: { sources: expected } }]);
  });
});

describe('remote shortcuts and radio actions', () => {
  it.each<[unknown, string[]]>([
    [{ action: 'joinChannel', channelId: 'c1' }, ['join "c1"']],
    [{ action: 'dutyPreset', presetId: 'p1' }, ['duty {"status":"Patrol"}']],
    [{ action: 'clearDutyStatus' }, ['duty {"status":"available"}']],
    [{ action: 'leaveVoice' }, ['leave']],
    [{ action: 'saveBodycamClip' }, ['clip']],
    [{ action: 'toggleBodycamRecording' }, ['record']],
    [{ action: 'markBodycamMoment' }, ['mark']],
    [{ action: 'joinChannel', channelId: 4 }, []],
    [{ action: 5 }, []],
    [undefined, []],
  ])('shortcut.run %j', (payload, expected) => {
    const { control, done } = mount();
    control('shortcut.run', payload);
    expect(done).toEqual(expected);
  });

  it('runs the shortcuts that act on the window', () => {
    const events: string[] = [];
    const record = (event: Event) => events.push(event.type);
    window.addEventListener('tolvo:open-settings', record);
    window.addEventListener('tolvo:edit-overlay', record);
    const { control, overlayEnabled } = mount();
    control('shortcut.run', { action: 'openSettings' });
    control('shortcut.run', { action: 'editOverlay' });
    control('shortcut.run', { action: 'toggleOverlay' });
    window.removeEventListener('tolvo:open-settings', record);
    window.removeEventListener('tolvo:edit-overlay', record);
    expect(events).toEqual(['tolvo:open-settings', 'tolvo:edit-overlay']);
    expect(overlayEnabled()).toBe(true);
  });

  it('ignores unknown actions and actions that are not texts', () => {
    const { control, done, sent } = mount();
    sent.splice(0);
    control('voice.explode');
    control(['voice.toggleDeafen']);
    window.dispatchEvent(new CustomEvent(CONTROL_EVENT, { detail: 'sync' }));
    expect(done).toEqual([]);
    expect(sent).toEqual([]);
  });
});

describe('sync snapshot', () => {
  it('answers "sync" with the state, the shortcut details and the shared channel whispers', () => {
    const { control, syncs } = mount({
      whispers: [whisper({ id: 'w1', name: 'Ops', channelIds: ['A'] }), whisper({ id: 'w2', userId: 'u2' })],
      profileWhispers: [whisper({ id: 'w3', channelIds: ['B'] })],
      shortcuts: [
        { id: 's1', action: 'joinChannel', bind, channelId: 'c1', label: 'Go' },
        { id: 's2', action: 'joinChannel', bind, channelId: 'c2' },
        { id: 's3', action: 'dutyPreset', bind, presetId: 'p1' },
        { id: 's4', action: 'dutyPreset', bind, presetId: 'gone' },
      ],
    });
    syncs().splice(0);
    control('sync');
    expect(syncs().at(-1)?.payload).toEqual({
      muted: false,
      deafened: false,
      sharing: false,
      canShareBodycam: true,
      shortcuts: [
        {
          id: 's1',
          action: 'joinChannel',
          channelId: 'c1',
          presetId: undefined,
          label: 'Go',
          detail: 'Central',
        },
        {
          id: 's2',
          action: 'joinChannel',
          channelId: 'c2',
          presetId: undefined,
          label: undefined,
          detail: undefined,
        },
        {
          id: 's3',
          action: 'dutyPreset',
          channelId: undefined,
          presetId: 'p1',
          label: undefined,
          detail: 'Patrol',
        },
        {
          id: 's4',
          action: 'dutyPreset',
          channelId: undefined,
          presetId: 'gone',
          label: undefined,
          detail: undefined,
        },
      ],
      whispers: [{ id: 'w1', name: 'Ops', channelIds: ['A'] }],
    });
  });

  it('follows a local mute while connected, stays quiet while the link is down and catches up after it', () => {
    const { control, sent, setMuted, setConnected, setSharing } = mount();
    const muteStates = () => sent.map((entry) => (entry.payload as { muted: boolean }).muted);
    expect(muteStates()).toEqual([false]);
    control('voice.toggleMute');
    expect(muteStates()).toEqual([false, true]);
    setConnected(false);
    setMuted(false);
    setSharing(true);
    expect(muteStates()).toEqual([false, true]);
    setConnected(true);
    expect(sent.at(-1)?.payload).toMatchObject({ muted: false, sharing: true });
    expect(sent).toHaveLength(3);
  });

  it('stops listening when unmounted', () => {
    const { control, sent } = mount();
    unmounts.splice(0).forEach((unmount) => unmount());
    sent.splice(0);
    control('sync');
    expect(sent).toEqual([]);
  });
});
