// A key-value object store in IndexedDB that never fails its caller: a database that cannot be opened is null,
// and a request that cannot run answers undefined, so callers simply keep nothing across restarts.

/** Opens `databaseName` (version 1) with its one object store `storeName`; null when it cannot be opened. */
export function openKeyValueDb(
  factory: IDBFactory | undefined,
  databaseName: string,
  storeName: string,
): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    try {
      if (!factory) return resolve(null);
      const request = factory.open(databaseName, 1);
      request.onupgradeneeded = () => {
        if (!request.result.objectStoreNames.contains(storeName)) request.result.createObjectStore(storeName);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

/** Runs one request on `storeName`; its result, or undefined when there is no database or the request fails. */
export function storeRequest<T>(
  database: IDBDatabase | null,
  storeName: string,
  mode: IDBTransactionMode,
  run: (store: IDBObjectStore) => IDBRequest,
): Promise<T | undefined> {
  return new Promise<T | undefined>((resolve) => {
    if (!database) return resolve(undefined);
    try {
      const request = run(database.transaction(storeName, mode).objectStore(storeName));
      request.onsuccess = () => resolve(request.result as T);
      request.onerror = () => resolve(undefined);
    } catch {
      resolve(undefined);
    }
  });
}
