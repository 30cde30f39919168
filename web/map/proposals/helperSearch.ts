// Which community members the helpers list offers for a typed text.

export interface MemberChoice {
  id: string;
  name: string;
  image?: string | null;
}

export const MAX_SUGGESTIONS = 8;

/**
 * Up to eight members, in the list's order, whose name contains the text
 * (ignoring case) or whose id is the text, leaving out the owner and those
 * who are helpers already. A blank text suggests nobody.
 */
export function suggestHelpers(
  users: readonly MemberChoice[],
  helperIds: ReadonlySet<string>,
  ownerId: string | undefined,
  typed: string,
): MemberChoice[] {
  const wanted = typed.trim();
  if (!wanted) return [];
  const lower = wanted.toLocaleLowerCase();
  return users
    .filter((user) => user.id !== ownerId && !helperIds.has(user.id))
    .filter((user) => user.id === wanted || user.name.toLocaleLowerCase().includes(lower))
    .slice(0, MAX_SUGGESTIONS);
}
