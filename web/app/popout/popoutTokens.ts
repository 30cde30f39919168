// The bodycam viewer tokens the main window fetches for its pop-outs, one per kind. A viewer token expires:
// one whose expiry is under a minute away is fetched again, so a pop-out left open keeps its video.
import { createSignal, type Accessor } from 'solid-js';
import { isRecord, readJson, serviceFetch } from '../../foundation/api/request';
import type { PopoutKind } from '../../foundation/popout/popoutWindows';

export interface ViewerCredentials {
  token: string;
  url: string;
}

const instanceOf: Readonly<Record<PopoutKind, string>> = { map: 'popmap', bodycams: 'popcams' };
const RENEW_BEFORE_MS = 60_000;

/** The token's expiry in milliseconds since the epoch, from its claims; null when it names none. */
export function tokenExpiry(token: string): number | null {
  const claims = token.split('.')[1];
  if (!claims) return null;
  try {
    const json = atob(claims.replace(/-/g, '+').replace(/_/g, '/'));
    const exp: unknown = JSON.parse(json)?.exp;
    return typeof exp === 'number' && Number.isFinite(exp) ? exp * 1000 : null;
  } catch {
    return null;
  }
}

const fresh = (held: ViewerCredentials) => {
  const expiry = tokenExpiry(held.token);
  return expiry === null || expiry - Date.now() >= RENEW_BEFORE_MS;
};

export interface PopoutTokens {
  credentials(kind: PopoutKind): ViewerCredentials | null;
  /** Fetches the kind's token unless a fresh one is held, a fetch runs, or the member may not view bodycams. */
  fetchToken(kind: PopoutKind): Promise<void>;
}

export function createPopoutTokens(canView: Accessor<boolean>): PopoutTokens {
  const [held, setHeld] = createSignal<Partial<Record<PopoutKind, ViewerCredentials>>>({});
  const running = new Map<PopoutKind, Promise<void>>();

  async function request(kind: PopoutKind) {
    try {
      const response = await serviceFetch('/bodycam/token?role=view&instance=' + instanceOf[kind], {
        method: 'GET',
      });
      if (!response.ok) return;
      const reply = await readJson(response);
      const body = isRecord(reply?.value) ? reply.value : {};
      const { token, url } = body;
      if (typeof token === 'string' && token && typeof url === 'string' && url) {
        setHeld((current) => ({ ...current, [kind]: { token, url } }));
      }
    } catch (error) {
      console.warn('pop-out bodycam token failed', error instanceof Error ? error.message : String(error));
    }
  }

  return {
    credentials: (kind) => held()[kind] ?? null,
    fetchToken(kind) {
      const current = held()[kind];
      if (!canView() || (current && fresh(current))) return Promise.resolve();
      let fetching = running.get(kind);
      if (!fetching) {
        fetching = request(kind).finally(() => running.delete(kind));
        running.set(kind, fetching);
      }
      return fetching;
    },
  };
}
