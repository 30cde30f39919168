// What members do to one another: move, kick, ban, stop a bodycam, rename, tap, remove a message and report.
// The service checks every action again; each operation turns its refusal into the toast that explains it and
// never throws, so a menu item can call it and forget it.
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError, refusalKey } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback/toasts';
import type { TextKey } from '../../i18n/keys';
import { playErrorCue as playErrorSound } from '../../voice/sounds/cues';

/** The error cue's loudness: the cue volume setting (0-100) divided by 100. */
export interface CueLevel {
  volume: number;
}

const codeOf = (error: unknown) => (error instanceof ApiError ? error.code : undefined);
const statusOf = (error: unknown) => (error instanceof ApiError ? error.status : undefined);

/** An error toast with the key, and the error cue. */
export function playErrorCue(key: TextKey, volume: number): void {
  pushToast({ kind: 'error', key });
  playErrorSound(volume);
}

/**
 * Moves each member in turn. A protected member or one out of voice is skipped and the others are still
 * tried; any other refusal ends the move. The first error's toast shows once at the end; without errors, a
 * move that did not reach some members (no connection) says so.
 */
export async function moveToChannel(userIds: readonly string[], channelId: string, cue: CueLevel) {
  let firstError: TextKey | null = null;
  let undelivered = 0;
  for (const userId of userIds) {
    try {
      const answer = await apiClient.moveMember(userId, channelId);
      if (answer?.delivered === false) undelivered += 1;
    } catch (error) {
      console.error('move failed', error);
      const code = codeOf(error);
      const key =
        code === 'target_protected'
          ? 'move.protected'
          : code === 'not_in_voice'
            ? 'move.notInVoice'
            : refusalKey(error, 'move.denied', 'move.failed');
      firstError ??= key;
      if (key !== 'move.protected' && key !== 'move.notInVoice') break;
    }
  }
  if (firstError) playErrorCue(firstError, cue.volume);
  else if (undelivered > 0) pushToast({ kind: 'info', key: 'move.offline' });
}

export async function kickFromChannel(channelId: string, userId: string, cue: CueLevel) {
  try {
    await apiClient.kickMember(channelId, userId);
  } catch (error) {
    console.error('kick failed', error);
    playErrorCue(refusalKey(error, 'kick.denied', 'kick.failed'), cue.volume);
  }
}

/** Bans the member; an empty reason sends none. */
export async function banMember(userId: string, reason: string, cue: CueLevel) {
  try {
    await apiClient.banUser(userId, reason.trim() === '' ? undefined : reason.trim());
  } catch (error) {
    console.error('ban failed', error);
    playErrorCue(refusalKey(error, 'ban.denied', 'ban.failed'), cue.volume);
  }
}

export async function stopMemberBodycam(userId: string, name: string, cue: CueLevel) {
  try {
    await apiClient.stopBodycam(userId);
    pushToast({ kind: 'success', key: 'bodycam.stopOtherDone', params: { name } });
  } catch (error) {
    console.error('bodycam stop failed', error);
    const key =
      codeOf(error) === 'not_sharing'
        ? 'bodycam.stopOtherNotSharing'
        : refusalKey(error, 'bodycam.stopOtherDenied', 'bodycam.stopOtherFailed');
    playErrorCue(key, cue.volume);
  }
}

/** Answers whether the service took the new name. */
export async function renameMember(userId: string, name: string, lock: boolean, cue: CueLevel) {
  try {
    const answer = await apiClient.setNickname(userId, name, lock);
    pushToast({
      kind: 'success',
      key: answer.locked ? 'nickname.doneLocked' : 'nickname.done',
      params: { name: answer.name },
    });
    return true;
  } catch (error) {
    console.error('rename failed', error);
    playErrorCue(refusalKey(error, 'nickname.denied', 'nickname.failed'), cue.volume);
    return false;
  }
}

export async function tapMember(userId: string, cue: CueLevel) {
  try {
    await apiClient.tapUser(userId);
  } catch (error) {
    console.error('tap failed', error);
    const key = statusOf(error) === 429 ? 'tap.cooldown' : refusalKey(error, 'tap.denied', 'tap.failed');
    playErrorCue(key, cue.volume);
  }
}

/** Answers whether the message is gone; every client hears of it from the service. */
export async function removeChatMessage(messageId: string, cue: CueLevel) {
  try {
    await apiClient.removeMessage(messageId);
    return true;
  } catch (error) {
    console.error('remove message failed', error);
    const code = codeOf(error);
    const key =
      code === 'expired'
        ? 'chat.removeExpired'
        : code === 'outranked'
          ? 'chat.removeOutranked'
          : refusalKey(error, 'chat.removeDenied', 'chat.removeFailed');
    playErrorCue(key, cue.volume);
    return false;
  }
}

export const reportReasons = ['spam', 'harassment', 'inappropriate', 'other'] as const;
export type ReportReason = (typeof reportReasons)[number];
export const REPORT_NOTE_MAX = 500;

// A report's failure is the member's to read, not an alarm: its toast comes without the cue.
async function sendReport(
  send: () => Promise<void>,
  logText: string,
  keyFor: (code: string | undefined, status: number | undefined) => TextKey,
) {
  try {
    await send();
    pushToast({ kind: 'success', key: 'report.sent' });
    return true;
  } catch (error) {
    console.error(logText, error);
    pushToast({ kind: 'error', key: keyFor(codeOf(error), statusOf(error)) });
    return false;
  }
}

const noteOrNone = (note: string | undefined) => {
  const trimmed = (note ?? '').trim().slice(0, REPORT_NOTE_MAX);
  return trimmed === '' ? undefined : trimmed;
};

export const reportMessage = (messageId: string, reason: ReportReason, note?: string) =>
  sendReport(
    () => apiClient.reportMessage(messageId, reason, noteOrNone(note)),
    'report message failed',
    (code, status) =>
      code === 'expired'
        ? 'report.expired'
        : status === 429
          ? 'report.cooldown'
          : code === 'own'
            ? 'report.own'
            : 'report.failed',
  );

export const reportMember = (userId: string, reason: ReportReason, note?: string) =>
  sendReport(
    () => apiClient.reportUser(userId, reason, noteOrNone(note)),
    'report user failed',
    (code, status) =>
      code === 'not_found'
        ? 'reportUser.notFound'
        : status === 429
          ? 'report.cooldown'
          : code === 'own'
            ? 'reportUser.own'
            : 'report.failed',
  );
