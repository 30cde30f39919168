// Which calls of the map feed announce themselves on the phone: each call number is looked at once, and only a
// call that started after the alerts were switched on and that the member's team may take is queued. Calls
// already running at that moment, and a call the feed repeats, never alert.
import { isEligible, type CadCall } from '../cadCallHelpers';
import { isFrame, num } from '../../voice/realtime/fields';

export function createCallAlertQueue(sinceS: number) {
  const examined = new Set<number>();
  /** The new calls of `feed` to announce, in feed order. */
  return (feed: readonly unknown[], team: string | null | undefined): CadCall[] => {
    const fresh: CadCall[] = [];
    for (const call of feed.filter(isFrame) as CadCall[]) {
      const number = num(call.CallNumber);
      if (number === undefined || examined.has(number)) continue;
      examined.add(number);
      const startedAt = num(call.StartedAt);
      if (startedAt !== undefined && startedAt > sinceS && isEligible(call, team)) fresh.push(call);
    }
    return fresh;
  };
}
