// Another window of the program (or another tab of the site) changed local storage: each window follows the
// keys it shows. A "storage" event reaches every window but the one that made the change.

type StorageEvents = Pick<Window, 'addEventListener' | 'removeEventListener'>;

/**
 * Calls `follow` with `key`'s new value whenever another window sets or removes it (null when removed, or
 * when that window cleared the whole storage); session storage's events are not its. Answers the unsubscribe.
 */
export function followStoredKey(
  key: string,
  follow: (value: string | null) => void,
  events: StorageEvents = window,
): () => void {
  const listener = (event: StorageEvent) => {
    if (event.storageArea !== localStorage) return;
    if (event.key === null) follow(null);
    else if (event.key === key) follow(event.newValue);
  };
  events.addEventListener('storage', listener);
  return () => events.removeEventListener('storage', listener);
}
