// For tests: a stand-in for the community service behind `fetch`, for the
// sign-in client and the REST client alike. Each route answers from a handler
// the test gives (a handler that throws is a network failure), and every
// request is kept so tests can check what the page sent.
import { vi } from 'vitest';

export interface SeenRequest {
  /** The address as the page passed it. */
  url: string;
  /** The path for an address on the service, else the whole address. */
  path: string;
  method: string;
  headers: Headers;
  /** JSON text parsed back into its value; any other body as it was passed. */
  body: unknown;
  credentials: RequestCredentials | undefined;
}

export type Answer = { status?: number; body?: unknown; text?: string };
export type Route = (request: SeenRequest) => Answer | Response;

export const FAKE_SERVICE_ORIGIN = 'https://service.test';

function responseOf(answer: Answer | Response): Response {
  if (answer instanceof Response) return answer;
  const body = answer.text ?? JSON.stringify(answer.body ?? null);
  return new Response(body, {
    status: answer.status ?? 200,
    headers: { 'content-type': 'application/json' },
  });
}

/**
 * Replaces `fetch`; modules that keep a reference must be imported after
 * this. A path without a route gets `otherwise`, or a 404.
 */
export function installFakeServiceFetch(routes: Record<string, Route>, otherwise?: Route): SeenRequest[] {
  const seen: SeenRequest[] = [];
  vi.stubEnv('VITE_SERVICE_ORIGIN', FAKE_SERVICE_ORIGIN);
  vi.stubGlobal('fetch', async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const address = input instanceof Request ? input.url : String(input);
    const url = new URL(address);
    const request: SeenRequest = {
      url: address,
      path: url.origin === FAKE_SERVICE_ORIGIN ? url.pathname : url.href,
      method: (init.method ?? 'GET').toUpperCase(),
      headers: new Headers(init.headers),
      body: typeof init.body === 'string' ? (init.body ? JSON.parse(init.body) : undefined) : init.body,
      credentials: init.credentials,
    };
    seen.push(request);
    const route = routes[request.path] ?? otherwise;
    return route ? responseOf(route(request)) : new Response('not found', { status: 404 });
  });
  return seen;
}
