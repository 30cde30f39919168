// The front end's side of the host's system-wide keys: key events, the keys
// held now, and the listener's status as a signal. In a browser the status
// is "unsupported" and no host is ever called.
import { createSignal, type Accessor } from 'solid-js';
import { isDesktopShell } from '../platform/desktopHost';
import { getShell, type Unlisten } from '../shell/shell';

export interface GlobalKeysStatus {
  state: 'starting' | 'ok' | 'error' | 'permission' | 'unsupported' | string;
  detail?: string;
}

export interface GlobalKey {
  code: string;
  down: boolean;
}

export interface GlobalKeysBridge {
  globalKeysState: Accessor<GlobalKeysStatus>;
  onGlobalKey(handler: (key: GlobalKey) => void): Promise<Unlisten>;
  heldGlobalKeys(): Promise<string[]>;
  watchGlobalKeysStatus(): Promise<void>;
  openInputMonitoringSettings(): Promise<void>;
}

const notDesktop = () => new Error('not running in the desktop app');

function shell() {
  const found = getShell();
  if (!found) throw notDesktop();
  return found;
}

// The host's record has detail null when there is none.
const fromHost = (status: { state: string; detail?: string | null }): GlobalKeysStatus =>
  status.detail == null ? { state: status.state } : { state: status.state, detail: status.detail };

export function createGlobalKeysBridge(): GlobalKeysBridge {
  const desktop = isDesktopShell();
  const [globalKeysState, setState] = createSignal<GlobalKeysStatus>({
    state: desktop ? 'starting' : 'unsupported',
  });
  let watching: Promise<void> | undefined;

  const watchGlobalKeysStatus = () => {
    if (!desktop) return Promise.resolve();
    watching ??= (async () => {
      try {
        // Listening first: a change between the two steps is not lost, and
        // the answer then carries the current record anyway.
        await shell().listen<{ state: string; detail: string | null }>('global-keys-status', (event) =>
          setState(fromHost(event.payload)),
        );
        setState(fromHost(await shell().invoke('global_keys_status')));
      } catch {
        // The signal keeps its value.
      }
    })();
    return watching;
  };

  return {
    globalKeysState,
    // Outside the desktop shell no key ever comes: the unsubscribe does nothing.
    onGlobalKey: (handler) => {
      const found = getShell();
      if (!found) return Promise.resolve(() => undefined);
      return found.listen<GlobalKey>('global-key', (event) => handler(event.payload));
    },
    heldGlobalKeys: () => {
      const found = getShell();
      return found ? found.invoke<string[]>('global_keys_held') : Promise.reject(notDesktop());
    },
    watchGlobalKeysStatus,
    openInputMonitoringSettings: async () => {
      if (!desktop) return;
      await shell()
        .invoke('open_input_monitoring_settings')
        .catch(() => undefined);
    },
  };
}

/** The bridge of this page. */
export const globalKeysBridge = createGlobalKeysBridge();
