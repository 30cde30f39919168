// A chat message's plain text as the rows draw it: censored links paired with their targets, and mentions
// of ids, roles, members and everyone. Names come from other members, so they only ever reach the pattern
// escaped, and every piece is drawn as text.
import { displayName, type MemberEntry } from './memberLookup';

export const BLOCKED_LINK = '[enlace bloqueado]';
export const USER_NOT_FOUND = '@User Not Found';
export const ROLE_FALLBACK_COLOUR = '#a855f7';

export interface MentionRole {
  id: string;
  name: string;
  color: string;
  mentionable: boolean;
  isEveryone?: boolean;
}

/** A role chip: the role's colour, on the same colour at alpha "25" with a border at "40". */
export const roleChipStyle = (color: string) => ({
  color,
  background: color + '25',
  'border-color': color + '40',
});

export type ContentPiece =
  | { kind: 'text'; text: string }
  | { kind: 'link'; target: string | null }
  | { kind: 'everyone'; text: string }
  | { kind: 'role'; text: string; color: string }
  | { kind: 'member'; text: string; userId: string }
  | { kind: 'unknownId'; userId: string }
  | { kind: 'unknown'; text: string };

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');

/**
 * One pattern for every mention form: "<@id>", "@" and a known name (longest first, so names with blanks
 * match whole, and not when the word goes on), and "@" and a plain word.
 */
export function mentionPattern(names: Iterable<string>): RegExp {
  const known = [...new Set([...names].map((name) => name.trim()).filter(Boolean))]
    .sort((a, b) => b.length - a.length)
    .map(escapeRegExp);
  const named = known.length ? `|@(${known.join('|')})(?![\\p{L}\\p{N}_])` : '';
  return new RegExp(`<@([^<>\\s]+)>${named}|@([\\p{L}\\p{N}_.-]+)`, 'giu');
}

export interface MentionContext {
  pattern: RegExp;
  roles: readonly MentionRole[];
  members: ReadonlyMap<string, MemberEntry>;
  byName: ReadonlyMap<string, MemberEntry>;
}

function mentionPiece(match: RegExpExecArray, context: MentionContext): ContentPiece {
  const [whole, id, knownName, word] = match;
  if (id !== undefined) {
    const entry = context.members.get(id);
    return entry && displayName(entry)
      ? { kind: 'member', text: '@' + displayName(entry), userId: id }
      : { kind: 'unknownId', userId: id };
  }
  const name = (knownName ?? word).toLowerCase();
  if (name === 'everyone') return { kind: 'everyone', text: whole };
  const role = context.roles.find(
    (candidate) => !candidate.isEveryone && candidate.name.toLowerCase() === name,
  );
  if (role) return { kind: 'role', text: whole, color: role.color || ROLE_FALLBACK_COLOUR };
  const entry = context.byName.get(name);
  if (entry) return { kind: 'member', text: whole, userId: entry.userId };
  return { kind: 'unknown', text: whole };
}

function pushText(pieces: ContentPiece[], text: string) {
  if (text) pieces.push({ kind: 'text', text });
}

function mentionPieces(text: string, context: MentionContext, pieces: ContentPiece[]) {
  const pattern = new RegExp(context.pattern.source, context.pattern.flags);
  let from = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    pushText(pieces, text.slice(from, match.index));
    pieces.push(mentionPiece(match, context));
    from = match.index + match[0].length;
  }
  pushText(pieces, text.slice(from));
}

/** The pieces of a message: each placeholder takes the next of `links` (none left: no target). */
export function contentPieces(
  content: string,
  links: readonly unknown[] | undefined,
  context: MentionContext,
) {
  const pieces: ContentPiece[] = [];
  const parts = content.split(BLOCKED_LINK);
  parts.forEach((part, index) => {
    if (index > 0) {
      const target = links?.[index - 1];
      pieces.push({ kind: 'link', target: typeof target === 'string' && target ? target : null });
    }
    mentionPieces(part, context, pieces);
  });
  return pieces;
}

/** Who the member is, as mention detection reads it. */
export interface OwnIdentity {
  userId: string;
  /** Display, profile, Roblox, Discord and realtime names. */
  names: readonly (string | undefined)[];
  /** Names of the mentionable roles the member holds. */
  roleNames: readonly string[];
}

/** Whether a message mentions the member: everyone, the member's id, one of their names or roles. */
export function mentionsMember(message: { content: string; everyone?: boolean }, own: OwnIdentity): boolean {
  if (message.everyone === true) return true;
  const content = message.content.toLowerCase();
  if (own.userId && content.includes(`<@${own.userId.toLowerCase()}>`)) return true;
  return [...own.names, ...own.roleNames].some((name) => {
    const key = name?.trim().toLowerCase();
    return !!key && content.includes('@' + key);
  });
}
