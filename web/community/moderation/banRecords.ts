// The ban list and the members who may be banned, as the bans panel shows them. Search and filter texts match
// as plain text, lower-cased, whatever characters they hold.
import { idOf, textOr } from '../../channels/channelTree';
import type { RoleMember } from '../../channels/roles/roleModel';

export interface BanRecord {
  id: string;
  name: string;
  image: string;
  banReason: string;
}

/** The bans of the service's list; a record without an id is skipped. */
export function readBans(answer: unknown): BanRecord[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((record) => {
    const id = idOf(record?.id);
    if (!id) return [];
    return {
      id,
      name: textOr(record.name, id),
      image: textOr(record.image, ''),
      banReason: textOr(record.banReason, ''),
    };
  });
}

const holds = (text: string, wanted: string) => text.toLowerCase().includes(wanted.toLowerCase());

/** The members other than oneself and not banned whose name holds the search text, by name. */
export function banCandidates(
  users: readonly RoleMember[],
  bans: readonly BanRecord[],
  ownId: string | null,
  search: string,
): RoleMember[] {
  const banned = new Set(bans.map((ban) => ban.id));
  return users
    .filter((user) => user.id !== ownId && !banned.has(user.id) && holds(user.name, search))
    .sort((a, b) => a.name.localeCompare(b.name));
}

/** The list shows a filter field above this many bans. */
export const BAN_FILTER_ABOVE = 5;

/** The bans whose name or reason holds the filter text. */
export const filterBans = (bans: readonly BanRecord[], filter: string) =>
  bans.filter((ban) => holds(ban.name, filter) || holds(ban.banReason, filter));
