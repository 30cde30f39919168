// The member's private test bots: the list, loaded once per page when first needed, and the actions that
// drive them. Each action reports the way a bot would: a toast with the bot's name and its line, and the
// line spoken in a higher, quicker voice.
import { createSignal } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import type { ServiceRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback/toasts';
import { useI18n, type TextParams } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { useTheme } from '../../preferences/ThemeProvider';
import { speakText } from '../../voice/sounds/speech';
import { useChannels } from '../ChannelProvider';
import { idOf, textOr } from '../channelTree';

export type BotWhisper = { toOwner: true } | { channelId: string };

export interface TestBot {
  id: string;
  name: string;
  avatar: string;
  roleIds: string[];
  channelId: string | null;
  muted: boolean;
  deafened: boolean;
  speaking: boolean;
  whisper: BotWhisper | null;
}

export const isTestBotId = (id: string) => id.startsWith('bot_');

const DEFAULT_MAX = 5;
const SAY_LINES = ['bots.say.1', 'bots.say.2', 'bots.say.3', 'bots.say.4', 'bots.say.5'] as const;
const BOT_VOICE = { pitch: 1.6, rate: 1.1 };

function readWhisper(value: unknown): BotWhisper | null {
  if (typeof value !== 'object' || value === null) return null;
  const { toOwner, channelId } = value as ServiceRecord;
  if (toOwner === true) return { toOwner: true };
  const id = idOf(channelId);
  return id ? { channelId: id } : null;
}

/** A bot record as the service sends it; null without an id. */
export function readTestBot(record: unknown): TestBot | null {
  if (typeof record !== 'object' || record === null) return null;
  const value = record as ServiceRecord;
  const id = idOf(value.id);
  if (!id) return null;
  return {
    id,
    name: textOr(value.name, id),
    avatar: textOr(value.avatar, ''),
    roleIds: Array.isArray(value.roleIds) ? value.roleIds.flatMap((role) => idOf(role) ?? []) : [],
    channelId: idOf(value.channelId),
    muted: value.muted === true,
    deafened: value.deafened === true,
    speaking: value.speaking === true,
    whisper: readWhisper(value.whisper),
  };
}

const [testBots, setTestBots] = createSignal<TestBot[]>([]);
const [testBotMax, setTestBotMax] = createSignal(DEFAULT_MAX);
const [testBotAssignableRoles, setAssignable] = createSignal<string[]>([]);
const [testBotsLoaded, setLoaded] = createSignal(false);
let loading: Promise<void> | null = null;

export { testBots, testBotMax, testBotAssignableRoles, testBotsLoaded };

/** Loads the list once; a failed load is logged and lets the next call try again. */
export function loadTestBots(): Promise<void> {
  loading ??= apiClient
    .listTestBots()
    .then((answer) => {
      setTestBots((answer.bots ?? []).flatMap((bot) => readTestBot(bot) ?? []));
      setTestBotMax(Number.isInteger(answer.max) ? answer.max : DEFAULT_MAX);
      setAssignable((answer.assignable ?? []).flatMap((role) => idOf(role) ?? []));
      setLoaded(true);
    })
    .catch((error) => {
      console.error('[test-bots]', error);
      loading = null;
    });
  return loading;
}

/** The listed bot with this id, else one made of what the caller knows of it (presence, say). */
export function botById(id: string, known: Partial<TestBot> = {}): TestBot {
  return (
    testBots().find((bot) => bot.id === id) ?? {
      id,
      name: id,
      avatar: '',
      roleIds: [],
      channelId: null,
      muted: false,
      deafened: false,
      speaking: false,
      whisper: null,
      ...known,
    }
  );
}

/** Inserts a new bot or replaces the one with its id. */
function keep(bot: TestBot) {
  setTestBots((list) =>
    list.some((other) => other.id === bot.id)
      ? list.map((other) => (other.id === bot.id ? bot : other))
      : [...list, bot],
  );
}

/** Forgets the page's list, so the next use loads it again (for tests). */
export function resetTestBots() {
  loading = null;
  setTestBots([]);
  setTestBotMax(DEFAULT_MAX);
  setAssignable([]);
  setLoaded(false);
}

export interface TestBotActions {
  create(name?: string): Promise<void>;
  remove(bot: TestBot): Promise<void>;
  rename(bot: TestBot, name: string): Promise<void>;
  setMuted(bot: TestBot, muted: boolean): Promise<void>;
  setRoles(bot: TestBot, roleIds: string[]): Promise<void>;
  /** Answers whether the bot is where it was sent; null leaves its channel. */
  join(bot: TestBot, channelId: string | null): Promise<boolean>;
  talk(bot: TestBot): Promise<void>;
  whisper(bot: TestBot, target: BotWhisper | null): Promise<void>;
}

export function useTestBotActions(): TestBotActions {
  const { t, locale } = useI18n();
  const theme = useTheme();
  const channels = useChannels();

  const channelName = (channelId: string | null | undefined) => {
    const found = channels.channels().find((item) => item.type === 'channel' && item.id === channelId);
    return found && found.type === 'channel' ? found.name : t('bots.thatChannel');
  };

  function say(bot: TestBot, key: TextKey, params: TextParams = {}, kind: 'info' | 'error' = 'info') {
    const line = t(key, params);
    pushToast({ kind, message: `${bot.name}: ${line}` });
    void speakText(line, locale() === 'en' ? 'en-US' : 'es-ES', theme.cueVolume() / 100, BOT_VOICE);
  }

  const refuse = (bot: TestBot, reason: unknown, channelId: string | null | undefined) =>
    say(
      bot,
      `bots.refuse.${typeof reason === 'string' && reason !== '' ? reason : 'no-permission'}` as TextKey,
      { channel: channelName(channelId) },
      'error',
    );

  const failed = (error: unknown) => {
    console.error('[test-bots]', error);
    pushToast({ kind: 'error', key: 'common.error' });
  };

  // A changed bot the answer carries replaces the kept one.
  const keepAnswer = (record: unknown) => {
    const bot = readTestBot(record);
    if (bot) keep(bot);
    return bot;
  };

  return {
    async create(name) {
      try {
        const bot = keepAnswer(await apiClient.createTestBot(name));
        if (bot) say(bot, 'bots.hello', { name: bot.name });
      } catch (error) {
        if (error instanceof ApiError && error.status === 409)
          pushToast({ kind: 'error', key: 'bots.limit', params: { max: testBotMax() } });
        else failed(error);
      }
    },
    async remove(bot) {
      try {
        await apiClient.deleteTestBot(bot.id);
        setTestBots((list) => list.filter((other) => other.id !== bot.id));
        say(bot, 'bots.bye');
      } catch (error) {
        failed(error);
      }
    },
    async rename(bot, name) {
      try {
        keepAnswer(await apiClient.updateTestBot(bot.id, { name }));
      } catch (error) {
        failed(error);
      }
    },
    async setMuted(bot, muted) {
      try {
        keepAnswer(await apiClient.updateTestBot(bot.id, { muted }));
      } catch (error) {
        failed(error);
      }
    },
    async setRoles(bot, roleIds) {
      try {
        const answer = await apiClient.setTestBotRoles(bot.id, roleIds);
        const changed = keepAnswer(answer) ?? bot;
        if (answer.kicked === true)
          say(changed, 'bots.kickedByRoles', { channel: channelName(bot.channelId) }, 'error');
      } catch (error) {
        failed(error);
      }
    },
    async join(bot, channelId) {
      try {
        const answer = await apiClient.testBotJoin(bot.id, channelId);
        keepAnswer(answer.bot);
        if (!answer.ok) refuse(bot, answer.reason, channelId);
        return answer.ok === true;
      } catch (error) {
        failed(error);
        return false;
      }
    },
    async talk(bot) {
      try {
        const answer = await apiClient.testBotSay(bot.id);
        if (!answer.ok) refuse(bot, answer.reason, bot.channelId);
        else say(bot, SAY_LINES[Math.floor(Math.random() * SAY_LINES.length)], { name: bot.name });
      } catch (error) {
        failed(error);
      }
    },
    async whisper(bot, target) {
      try {
        const answer = await apiClient.testBotWhisper(bot.id, target ?? undefined);
        keepAnswer(answer.bot);
        if (!answer.ok) refuse(bot, answer.reason, target && 'channelId' in target ? target.channelId : null);
        else if (target && 'toOwner' in target) say(bot, 'bots.whisperYou');
        else if (target) say(bot, 'bots.whisperChannel', { channel: channelName(target.channelId) });
      } catch (error) {
        failed(error);
      }
    },
  };
}
