// Carries out one parsed slash command: its service call or realtime message, the success toast, and every
// failure turned into an error toast with the error cue. Nothing is thrown out of here; the answer says
// whether the command succeeded.
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback/toasts';
import type { TextKey } from '../../i18n/keys';
import type { TextParams } from '../../i18n/I18nProvider';
import type { DutyStatusInput } from '../../voice/realtime/chatStore';
import { isDmRoom } from '../../voice/realtime/rooms';
import { formatDuration } from '../chat/duration';
import type { SendLimiter } from '../chat/sendLimiter';
import { moveToChannel, playErrorCue, tapMember } from '../moderation/moderationActions';
import type { OptionValue } from './parseCommand';

const NICKNAME_MAX = 32;
const DUTY_CLEARING = ['', 'available', 'disponible'];

export interface RunContext {
  room: string;
  /** The cue volume, 0 to 1. */
  cueVolume: number;
  limiter: SendLimiter;
  sendAction(room: string, content: string): void;
  sendMessage(room: string, content: string): void;
  /** Opens the direct conversation and answers its room; null for oneself. */
  openDm(peer: { userId: string; name: string }): string | null;
  /** The voice channel the member is in, from presence. */
  voiceChannelOf(userId: string): string | null;
  currentChannelId: string | null;
  setDutyStatus(status: DutyStatusInput): void;
  createBolo(bolo: { reason: string }): void;
  setQrr(on: boolean): void;
  setChannelStatus(channelId: string, text: string): void;
}

type Values = Record<string, OptionValue>;

const named = (values: Values, name: string) => {
  const value = values[name];
  return value && (value.type === 'user' || value.type === 'channel') ? value : null;
};
const textOf = (values: Values, name: string) => {
  const value = values[name];
  return value && (value.type === 'text' || value.type === 'choice') ? value.value : '';
};
const msOf = (values: Values) => {
  const value = values.duration;
  return value?.type === 'duration' ? value.ms : undefined;
};
const countOf = (values: Values) => {
  const value = values.count;
  return value?.type === 'number' ? value.value : 0;
};

const FALLBACKS: Record<string, TextKey> = {
  ban: 'ban.failed',
  kick: 'kick.failed',
  nick: 'nickname.failed',
};

/** The error toast of a failed service call. */
export function failureKey(command: string, error: unknown): TextKey {
  const code = error instanceof ApiError ? error.code : undefined;
  if (code === 'outranked') return 'cmd.err.outranked';
  if (code === 'bad_duration') return 'cmd.err.durationRange';
  if (code === 'not_timed_out') return 'cmd.untimeout.notTimedOut';
  if (error instanceof ApiError && error.status === 403) return 'cmd.err.denied';
  return FALLBACKS[command] ?? 'cmd.err.failed';
}

const done = (key: TextKey, params?: TextParams, kind: 'success' | 'info' = 'success') => {
  pushToast({ kind, key, ...(params ? { params } : {}) });
  return true;
};

/** What the command does; throws only the service's refusals, which `runCommand` turns into toasts. */
async function perform(name: string, values: Values, context: RunContext): Promise<boolean> {
  const cue = { volume: context.cueVolume };
  const refuse = (key: TextKey) => {
    playErrorCue(key, context.cueVolume);
    return false;
  };
  const user = named(values, 'user');
  switch (name) {
    case 'timeout': {
      const ms = msOf(values)!;
      const reason = textOf(values, 'reason');
      await apiClient.timeoutUser(user!.id, ms, reason || undefined);
      return done('cmd.timeout.done', { name: user!.name, duration: formatDuration(ms / 1000) });
    }
    case 'untimeout':
      await apiClient.removeTimeout(user!.id);
      return done('cmd.untimeout.done', { name: user!.name });
    case 'ban': {
      const ms = msOf(values);
      await apiClient.banUser(user!.id, textOf(values, 'reason') || undefined, ms);
      return ms === undefined
        ? done('cmd.ban.done', { name: user!.name })
        : done('cmd.ban.doneTemp', { name: user!.name, duration: formatDuration(ms / 1000) });
    }
    case 'unban':
      await apiClient.unbanUser(user!.id);
      return done('cmd.unban.done', { name: user!.name });
    case 'kick': {
      const channelId = context.voiceChannelOf(user!.id);
      if (!channelId) return refuse('cmd.kick.notInVoice');
      await apiClient.kickMember(channelId, user!.id);
      return done('cmd.kick.done', { name: user!.name });
    }
    case 'nick': {
      const answer = await apiClient.setNickname(
        user!.id,
        textOf(values, 'name').slice(0, NICKNAME_MAX),
        false,
      );
      return done('cmd.nick.done', { name: user!.name, to: answer.name });
    }
    case 'purge': {
      if (isDmRoom(context.room)) return refuse('cmd.purge.wrongRoom');
      const count = countOf(values);
      const answer = await apiClient.purgeMessages(context.room, count, user?.id);
      const removed = answer?.removed ?? 0;
      const skipped = answer?.skipped ?? 0;
      if (removed === 0 && skipped === 0) return done('cmd.purge.nothing', undefined, 'info');
      if (skipped > 0) return done('cmd.purge.doneSkipped', { count: removed, skipped });
      return done('cmd.purge.done', { count: removed });
    }
    case 'move': {
      if (!context.voiceChannelOf(user!.id)) return refuse('move.notInVoice');
      await moveToChannel([user!.id], named(values, 'channel')!.id, cue);
      return true;
    }
    case 'me':
      if (!context.limiter.take()) return false;
      context.sendAction(context.room, textOf(values, 'action'));
      return true;
    case 'msg': {
      if (!context.limiter.take()) return false;
      const room = context.openDm({ userId: user!.id, name: user!.name });
      if (!room) return false;
      context.sendMessage(room, textOf(values, 'message'));
      return true;
    }
    case 'poke':
      await tapMember(user!.id, cue);
      return true;
    case 'duty': {
      const status = textOf(values, 'status').trim();
      if (DUTY_CLEARING.includes(status.toLowerCase())) {
        context.setDutyStatus({ status: 'available' });
        return done('cmd.duty.cleared');
      }
      context.setDutyStatus({ status });
      return done('cmd.duty.set', { status });
    }
    case 'bolo':
      context.createBolo({ reason: textOf(values, 'description') });
      return done('cmd.bolo.done');
    case 'qrr':
      if (textOf(values, 'state') === 'off') {
        context.setQrr(false);
        return done('cmd.qrr.cleared');
      }
      context.setQrr(true);
      return true;
    case 'status': {
      const channelId = context.currentChannelId;
      if (!channelId) return refuse('cmd.status.noChannel');
      const status = textOf(values, 'text');
      context.setChannelStatus(channelId, status);
      return done(status ? 'cmd.status.set' : 'cmd.status.cleared');
    }
    default:
      return false;
  }
}

/** Runs the command; true when it succeeded. */
export async function runCommand(name: string, values: Values, context: RunContext): Promise<boolean> {
  try {
    return await perform(name, values, context);
  } catch (error) {
    console.error('command failed', error);
    playErrorCue(failureKey(name, error), context.cueVolume);
    return false;
  }
}
