// The MDT's sections in their order, each behind its own right.
import { PermissionFlag, type PermissionName } from '../../channels/permissions';

export type MdtSection = 'plates' | 'people' | 'fine' | 'calls';

const sectionRights: readonly (readonly [MdtSection, PermissionName])[] = [
  ['plates', PermissionFlag.SEARCH_PLATES],
  ['people', PermissionFlag.VIEW_RECORDS],
  ['fine', PermissionFlag.ISSUE_FINES],
  ['calls', PermissionFlag.VIEW_ACTIVE_CALLS],
];

/** The sections the member's rights open, in their order. */
export const permittedSections = (can: (flag: PermissionName) => boolean): MdtSection[] =>
  sectionRights.filter(([, right]) => can(right)).map(([section]) => section);
