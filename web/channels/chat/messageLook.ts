// How a message row reads: the text of a system line, the time, and the colour of the sender's name.
import type { TextParams } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';

type Translate = (key: string, params?: TextParams) => string;

/** The text of a system line, or null for a kind the view does not show. */
export function systemLineText(message: ChatMessage, t: Translate): string | null {
  const { name, from, to } = message;
  switch (message.kind) {
    case 'join':
      return t('chat.sys.join', { name });
    case 'leave':
      return t('chat.sys.leave', { name });
    case 'rename':
      return t('chat.sys.rename', { name, to: to ?? '' });
    case 'whisper':
      return t('chat.sys.whisper', { name });
    case 'move':
      if (from && to) return t('chat.sys.moveFrom', { name, from, to });
      return to ? t('chat.sys.move', { name, to }) : t('chat.sys.moveNoChannel', { name });
    case 'kick':
      return from ? t('chat.sys.kick', { name, from }) : t('chat.sys.kickNoChannel', { name });
    default:
      return null;
  }
}

const pad = (value: number) => String(value).padStart(2, '0');

/** Local hours and minutes. */
export function clockTime(ts: number): string {
  const date = new Date(ts);
  return `${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

// The theme's colours (themes.css): purple, white and sky blue in the dark themes, deeper in the light ones.
export const OWN_NAME_COLOUR = 'rgb(var(--c-own-name))';
export const OTHER_NAME_COLOUR = 'rgb(var(--c-fg))';
export const OTHER_NAME_COLOUR_COMPACT = 'rgb(var(--c-link))';

export interface NameLook {
  color: string;
  /** Whether the sender's own name style may colour the name. */
  styleColors: boolean;
}

/** The top role colour; else purple for one's own and white (sky blue when compact) for others. */
export function nameLook(options: {
  roleColor?: string;
  own: boolean;
  compact: boolean;
  direct: boolean;
}): NameLook {
  const fallback = options.own
    ? OWN_NAME_COLOUR
    : options.compact
      ? OTHER_NAME_COLOUR_COMPACT
      : OTHER_NAME_COLOUR;
  return { color: options.roleColor ?? fallback, styleColors: options.direct || !options.roleColor };
}
