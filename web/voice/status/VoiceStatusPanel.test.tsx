import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flattenTree, readTree } from '../../channels/channelTree';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { ConnectionStats } from '../engine/voiceEngine';
import type { WhisperHistoryEntry } from '../engine/whisperHistory';
import { VoiceStatusPanel } from './VoiceStatusPanel';

// The stores the panel reads, as plain fakes the tests set.
const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../../channels/ChannelProvider', () => ({ useChannels: () => fake.channels }));

const channelList = flattenTree(
  readTree({
    categories: [{ id: 'police', name: 'Police', parentId: null, position: 0 }],
    channels: [
      { id: 'c1', name: 'Patrol', categoryId: 'police', position: 0 },
      { id: 'c2', name: 'Dispatch', categoryId: 'police', position: 1 },
    ],
  }),
);

interface VoiceState {
  inputMode: 'ptt' | 'vad';
  transmitting: boolean;
  listenOnly: boolean;
  muted: boolean;
  whisperingTo: string[];
  whisperingToUsers: string[];
  whisperHasListeners: boolean;
  currentChannelId: string | null;
  history: WhisperHistoryEntry[];
}

function setUp(state: Partial<VoiceState> = {}, samples: (ConnectionStats | null)[] = []) {
  const [voice, setVoice] = createSignal<VoiceState>({
    inputMode: 'ptt',
    transmitting: false,
    listenOnly: false,
    muted: false,
    whisperingTo: [],
    whisperingToUsers: [],
    whisperHasListeners: true,
    currentChannelId: null,
    history: [],
    ...state,
  });
  const sample = vi.fn(async () => samples.shift() ?? null);
  fake.voice = {
    inputMode: () => voice().inputMode,
    transmitting: () => voice().transmitting,
    listenOnly: () => voice().listenOnly,
    muted: () => voice().muted,
    deafened: () => false,
    whisperingTo: () => voice().whisperingTo,
    whisperingToUsers: () => voice().whisperingToUsers,
    whisperHasListeners: () => voice().whisperHasListeners,
    whisperHistory: () => voice().history,
    currentChannelId: () => voice().currentChannelId,
    connecting: () => false,
    voiceLog: () => [],
    sampleConnectionStats: sample,
    leaveChannel: vi.fn(async () => setVoice({ ...voice(), currentChannelId: null })),
  };
  fake.chat = {
    presenceByChannel: { c2: [{ identity: 'u1', name: 'Ana' }] },
    channelActivity: () => [],
  };
  fake.channels = { channels: () => channelList };
  const view = render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ul>
          <li id="channel-item-c2">Dispatch</li>
        </ul>
        <VoiceStatusPanel />
      </ThemeProvider>
    </I18nProvider>
  ));
  const find = (selector: string) => view.container.querySelector(selector) as HTMLElement | null;
  return { find, sample, setVoice, voice };
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  Element.prototype.scrollIntoView = vi.fn();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the banners', () => {
  it.each([
    ['push-to-talk held', { transmitting: true }, 'transmitting', null],
    ['push-to-talk held while muted', { transmitting: true, muted: true }, null, null],
    ['open microphone', { inputMode: 'vad' as const, transmitting: true }, null, null],
    [
      'push-to-talk held in a channel where the member may only listen',
      { transmitting: true, listenOnly: true, currentChannelId: 'c2' },
      'listen-only',
      'Listening only: you may not speak here',
    ],
    [
      'push-to-talk held while whispering',
      { transmitting: true, whisperingTo: ['c2'] },
      'whispering',
      'Whispering Dispatch',
    ],
    [
      'a whisper nobody hears, to an unknown channel and two members',
      { whisperingTo: ['gone'], whisperingToUsers: ['u1', 'u9'], whisperHasListeners: false },
      'whispering',
      'Whispering (nobody listening) gone, @Ana, @user',
    ],
  ])('%s', (_, state, banner, text) => {
    const { find } = setUp(state);
    const shown = [...document.querySelectorAll('[data-banner]')].map((item) =>
      item.getAttribute('data-banner'),
    );
    expect(shown).toEqual(banner ? [banner] : []);
    if (text) expect(find(`[data-banner="${banner}"]`)!.textContent!.replace(/\s+/g, ' ').trim()).toBe(text);
  });
});

describe('the connection bar', () => {
  it('names the channel with its category and rings its row for 1200 ms', () => {
    vi.useFakeTimers();
    const { find } = setUp({ currentChannelId: 'c2' });
    expect(find('[data-channel-label]')!.textContent).toBe('Dispatch / Police');
    fireEvent.click(find('[data-show-channel]')!);
    const row = document.getElementById('channel-item-c2')!;
    expect(row.scrollIntoView).toHaveBeenCalledWith({ behavior: 'smooth', block: 'center' });
    expect(row.classList.contains('ring-2')).toBe(true);
    vi.advanceTimersByTime(1199);
    expect(row.classList.contains('ring-2')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(row.classList.contains('ring-2')).toBe(false);
  });

  it('samples every 1500 ms and shows the figures in its popover', async () => {
    vi.useFakeTimers();
    const samples = [80, 90, 250].map((rttMs) => ({ rttMs, lossPct: 0, packetsSent: 0, packetsLost: 0 }));
    const { find, sample } = setUp({ currentChannelId: 'c2' }, samples);
    await vi.advanceTimersByTimeAsync(3000);
    expect(sample).toHaveBeenCalledTimes(3);
    expect(find('[data-connection-stats]')!.dataset.connectionStats).toBe('red');
    fireEvent.click(find('[data-connection-stats]')!);
    const popover = document.querySelector('[data-connection-popover]')!;
    const row = (name: string) => popover.querySelector(`[data-row="${name}"]`)!.textContent;
    expect([row('latest'), row('average'), row('loss'), row('peak')]).toEqual([
      '250 ms',
      '140 ms',
      '0.0%',
      'Peak: 250 ms',
    ]);
    fireEvent.click(document.body);
    expect(document.querySelector('[data-connection-popover]')).toBeNull();
  });

  it('opens one popover at a time, and closes it when the channel is left', () => {
    const history: WhisperHistoryEntry[] = [
      {
        id: '1',
        dir: 'out',
        channelIds: ['c2', 'gone'],
        userIds: ['u1'],
        direct: false,
        reply: false,
        ts: 0,
      },
    ];
    const { find } = setUp({ currentChannelId: 'c1', history });
    fireEvent.click(find('[data-bar-button="activity"]')!);
    expect(find('[data-popover]')!.dataset.popover).toBe('activity');
    fireEvent.click(find('[data-bar-button="whispers"]')!);
    expect(find('[data-popover]')!.dataset.popover).toBe('whispers');
    expect(find('[data-popover-row]')!.textContent).toContain(
      'You whispered to Dispatch, a hidden channel, @Ana',
    );
    fireEvent.click(find('[data-bar-button="disconnect"]')!);
    expect(find('[data-popover]')).toBeNull();
    expect(find('[data-connection-bar]')).toBeNull();
  });
});
