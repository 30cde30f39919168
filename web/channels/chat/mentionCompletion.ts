// The composer's mention list: what is typed after an "@" and the members and roles it may name.
import { displayName, type MemberEntry } from './memberLookup';
import type { MentionRole } from './messageContent';

export const COMPLETION_LIMIT = 8;
const QUERY_LIMIT = 50;

/** The "@" being typed before the caret: where it stands and the text after it, or null. */
export function mentionQuery(text: string, caret: number): { start: number; query: string } | null {
  const before = text.slice(0, caret);
  for (let at = before.lastIndexOf('@'); at >= 0; at = before.lastIndexOf('@', at - 1)) {
    const query = before.slice(at + 1);
    if (query.length >= QUERY_LIMIT || /[\r\n]/.test(query)) return null;
    if (at === 0 || /\s/.test(before[at - 1])) return { start: at, query };
  }
  return null;
}

export interface Completion {
  key: string;
  name: string;
  /** The member's other names, for a second line. */
  detail?: string;
  color?: string;
}

export interface CompletionSources {
  everyoneMentionable: boolean;
  mayMentionEveryone: boolean;
  roles: readonly MentionRole[];
  members: Iterable<MemberEntry>;
}

export function completions(query: string, sources: CompletionSources): Completion[] {
  const wanted = query.toLowerCase();
  const has = (name: string | undefined) => !!name && name.toLowerCase().includes(wanted);
  const found: Completion[] = [];
  if (sources.everyoneMentionable && sources.mayMentionEveryone && has('everyone')) {
    found.push({ key: 'everyone', name: 'everyone' });
  }
  for (const role of sources.roles) {
    if (role.mentionable && !role.isEveryone && has(role.name)) {
      found.push({ key: 'role:' + role.id, name: role.name, color: role.color });
    }
  }
  for (const entry of sources.members) {
    if (found.length >= COMPLETION_LIMIT) break;
    const name = displayName(entry);
    if (!name || ![name, entry.robloxUsername, entry.discordName, entry.profileName].some(has)) continue;
    const detail = [
      entry.robloxUsername && entry.robloxUsername !== name ? 'Roblox: ' + entry.robloxUsername : '',
      entry.discordName && entry.discordName !== name ? 'Discord: ' + entry.discordName : '',
    ]
      .filter(Boolean)
      .join(' • ');
    found.push({ key: 'member:' + entry.userId, name, ...(detail ? { detail } : {}) });
  }
  return found.slice(0, COMPLETION_LIMIT);
}

/** The text with the "@" and the query before the caret replaced by the picked name and a blank. */
export function pickCompletion(text: string, caret: number, start: number, name: string) {
  const inserted = '@' + name + ' ';
  return { text: text.slice(0, start) + inserted + text.slice(caret), caret: start + inserted.length };
}
