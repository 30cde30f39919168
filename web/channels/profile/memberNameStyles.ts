// The profile name styles of the members a list shows, read from their user info (GET /api/users/{id}/info):
// asked for once per member while the page lives, and again on a later read when the request failed.
import { createSignal } from 'solid-js';
import { isRecord, type ServiceRecord } from '../../foundation/api/request';
import { readStyle } from './profileInfo';

export type NameStyleOf = (userId: string) => unknown;

export function createMemberNameStyles(fetchInfo: (userId: string) => Promise<ServiceRecord>): NameStyleOf {
  const [styles, setStyles] = createSignal<ReadonlyMap<string, unknown>>(new Map());
  const asked = new Set<string>();
  return (userId) => {
    if (!asked.has(userId)) {
      asked.add(userId);
      fetchInfo(userId).then(
        (record) =>
          setStyles((known) =>
            new Map(known).set(userId, readStyle(isRecord(record) ? record.style : null).name),
          ),
        () => asked.delete(userId),
      );
    }
    return styles().get(userId);
  };
}
