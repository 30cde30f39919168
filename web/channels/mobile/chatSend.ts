// What the mobile composer sends for a typed text: its first 2000 characters, trimmed, as a message or, after
// "/me" and white space, as an action. The rate limit is the desktop composer's own limiter.
import { MESSAGE_LIMIT } from '../chat/Composer';
import type { SendLimiter } from '../chat/sendLimiter';

export interface ChatSend {
  action: boolean;
  content: string;
}

const ACTION_PREFIX = /^\/me\s+/i;

/** The send a text makes, or null when nothing is left after cutting and trimming. */
export function chatSendOf(text: string): ChatSend | null {
  const content = text.slice(0, MESSAGE_LIMIT).trim();
  if (content === '') return null;
  const prefix = ACTION_PREFIX.exec(content);
  return prefix ? { action: true, content: content.slice(prefix[0].length) } : { action: false, content };
}

/** The send, "slowDown" when the limiter refuses it, or null for a blank text (which takes no send). */
export function takeChatSend(text: string, limiter: SendLimiter): ChatSend | 'slowDown' | null {
  const send = chatSendOf(text);
  if (!send) return null;
  return limiter.take() ? send : 'slowDown';
}
