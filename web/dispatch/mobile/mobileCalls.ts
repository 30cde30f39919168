// The calls the mobile layout lists and counts: the map feed's calls that are not put away, for the member's
// team when only the team counts, no older than the call age window (calls without a start time stay), newest
// first.
import { isFreshCall, newestCallFirst, visibleCalls, type CadCall } from '../cadCallHelpers';

export interface ActiveCallsFilter {
  teamOnly: boolean;
  team: string | null | undefined;
  nowS: number;
  maxAgeS: number;
}

export function activeCalls(calls: readonly unknown[], filter: ActiveCallsFilter): CadCall[] {
  return visibleCalls(calls, filter)
    .filter((call) => isFreshCall(call, filter.nowS, filter.maxAgeS))
    .sort(newestCallFirst);
}
