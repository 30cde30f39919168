// The map feed sends its whole call list again with every change, as new objects. A call whose identifying
// fields did not change keeps the object it had, so the rows and the detail drawn for it stay as they are.
import { createMemo, type Accessor } from 'solid-js';
import { isFrame, num } from '../../voice/realtime/fields';
import type { CadCall } from '../cadCallHelpers';

const IDENTITY_FIELDS = [
  'Team',
  'Description',
  'StartedAt',
  'Position',
  'PositionDescriptor',
  'Caller',
  'Players',
  'EligibleTeams',
] as const;

const identityOf = (call: CadCall) => JSON.stringify(IDENTITY_FIELDS.map((field) => call[field] ?? null));

/** The key a call is told apart by: its number, else its place in the list. */
export function callKey(call: CadCall, index: number): string {
  const number = num(call.CallNumber);
  return number !== undefined && Number.isInteger(number) ? String(number) : `i${index}`;
}

/** The feed's calls, each kept as the same object for as long as its identifying fields stay the same. */
export function createStableCalls(feed: Accessor<readonly unknown[]>): Accessor<CadCall[]> {
  let kept = new Map<string, { identity: string; call: CadCall }>();
  return createMemo(() => {
    const next = new Map<string, { identity: string; call: CadCall }>();
    const calls = feed()
      .filter(isFrame)
      .map((call: CadCall, index) => {
        const key = callKey(call, index);
        const identity = identityOf(call);
        const previous = kept.get(key);
        const entry = previous?.identity === identity ? previous : { identity, call };
        next.set(key, entry);
        return entry.call;
      });
    kept = next;
    return calls;
  });
}
