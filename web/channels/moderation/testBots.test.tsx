import { cleanup, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { flattenTree, readTree } from '../channelTree';
import {
  botById,
  loadTestBots,
  resetTestBots,
  testBots,
  useTestBotActions,
  type TestBotActions,
} from './testBots';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, ReturnType<typeof vi.fn>>,
  spoken: [] as unknown[][],
}));
vi.mock('../../foundation/api/apiClient', () => ({
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../voice/sounds/speech', () => ({
  speakText: async (...args: unknown[]) => fake.spoken.push(args),
}));
vi.mock('../ChannelProvider', () => {
  const [channels] = createSignal(
    flattenTree(readTree({ categories: [], channels: [{ id: 'c1', name: 'Patrol', position: 0 }] })),
  );
  return { useChannels: () => ({ channels }) };
});

let actions: TestBotActions;
let toasts: Toast[];
let stopToasts: () => void;

function mount(locale: string) {
  localStorage.setItem('tolvo-locale', locale);
  localStorage.setItem('tolvo-cue-volume', '40');
  function Probe() {
    actions = useTestBotActions();
    return null;
  }
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <Probe />
      </ThemeProvider>
    </I18nProvider>
  ));
}

beforeEach(() => {
  resetTestBots();
  fake.spoken = [];
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  stopToasts();
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

const shown = () => toasts.map((toast) => [toast.kind, toast.message ?? toast.key]);

describe('the test bot controller', () => {
  it('greets with a new bot in its own voice, in the language of the interface', async () => {
    mount('en');
    fake.api = { createTestBot: vi.fn(async () => ({ id: 'bot_1', name: 'Robo' })) };
    await actions.create('Robo');
    expect(testBots().map((bot) => bot.id)).toEqual(['bot_1']);
    expect(shown()).toEqual([['info', "Robo: Hi! I'm Robo, ready for testing."]]);
    expect(fake.spoken).toEqual([
      ["Hi! I'm Robo, ready for testing.", 'en-US', 0.4, { pitch: 1.6, rate: 1.1 }],
    ]);
  });

  it('names the limit at the maximum, and a refusal with the channel, as an error', async () => {
    mount('es');
    fake.api = {
      listTestBots: vi.fn(async () => ({ bots: [{ id: 'bot_1', name: 'Robo' }], max: 3, assignable: [] })),
      createTestBot: vi.fn(async () => Promise.reject(new ApiError('limit', 409, 'limit', {}))),
      testBotJoin: vi.fn(async () => ({ ok: false, reason: 'full', bot: { id: 'bot_1', name: 'Robo' } })),
      testBotSay: vi.fn(async () => ({ ok: false })),
    };
    await loadTestBots();
    await actions.create();
    expect(toasts[0]).toMatchObject({ kind: 'error', key: 'bots.limit', params: { max: 3 } });
    expect(await actions.join(botById('bot_1'), 'c1')).toBe(false);
    await actions.talk(botById('bot_1'));
    expect(shown().slice(1)).toEqual([
      ['error', 'Robo: Patrol está lleno.'],
      ['error', 'Robo: Mis roles no me dejan hacer eso en ese canal.'],
    ]);
    expect(fake.spoken.map((call) => call[1])).toEqual(['es-ES', 'es-ES']);
  });

  it('says a bot kicked by its new roles left its channel; other failures are a plain error', async () => {
    mount('en');
    fake.api = {
      setTestBotRoles: vi.fn(async () => ({ id: 'bot_1', name: 'Robo', channelId: null, kicked: true })),
      deleteTestBot: vi.fn(async () => Promise.reject(new Error('offline'))),
    };
    const bot = botById('bot_1', { name: 'Robo', channelId: 'c1' });
    await actions.setRoles(bot, []);
    await actions.remove(bot);
    expect(shown()).toEqual([
      ['error', "Robo: With these roles I can't stay in Patrol, so I left."],
      ['error', 'common.error'],
    ]);
  });
});
