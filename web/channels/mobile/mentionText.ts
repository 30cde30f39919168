// A chat text on the phone: each mention of a member id ("<@" id ">") becomes "@" and the member's name, or
// the id when no name is known. The pieces are drawn as text, never as markup.

export type MentionPiece = { kind: 'text'; text: string } | { kind: 'mention'; text: string };

const MENTION = /<@([^<>\s]+)>/g;

export function mentionPieces(
  content: string,
  nameOf: (userId: string) => string | undefined,
): MentionPiece[] {
  const pieces: MentionPiece[] = [];
  let from = 0;
  for (const match of content.matchAll(MENTION)) {
    if (match.index > from) pieces.push({ kind: 'text', text: content.slice(from, match.index) });
    pieces.push({ kind: 'mention', text: '@' + (nameOf(match[1]) || match[1]) });
    from = match.index + match[0].length;
  }
  if (from < content.length) pieces.push({ kind: 'text', text: content.slice(from) });
  return pieces;
}

/** Only web addresses load as pictures: a GIF preview or an icon from anywhere else is not shown. */
export const isWebAddress = (address: string | undefined | null): address is string =>
  typeof address === 'string' && /^https?:\/\//i.test(address.trim());
