// For tests: a stand-in for the community service behind `fetch`. Each route
// answers from a handler the test gives, and every request is kept so tests
// can check what the page sent.
import { vi } from 'vitest';

export interface SeenRequest {
  path: string;
  method: string;
  headers: Headers;
  body: unknown;
  credentials: RequestCredentials | undefined;
}

export type Answer = { status?: number; body?: unknown; text?: string };
export type Route = (request: SeenRequest) => Answer;

export const FAKE_SERVICE_ORIGIN = 'https://service.test';

/** Replaces `fetch`; modules that keep a reference must be imported after this. */
export function installFakeServiceFetch(routes: Record<string, Route>): SeenRequest[] {
  const seen: SeenRequest[] = [];
  vi.stubEnv('VITE_SERVICE_ORIGIN', FAKE_SERVICE_ORIGIN);
  vi.stubGlobal('fetch', async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = new URL(input instanceof Request ? input.url : String(input));
    const text = typeof init.body === 'string' ? init.body : '';
    const request: SeenRequest = {
      path: url.origin === FAKE_SERVICE_ORIGIN ? url.pathname : url.href,
      method: (init.method ?? 'GET').toUpperCase(),
      headers: new Headers(init.headers),
      body: text ? JSON.parse(text) : undefined,
      credentials: init.credentials,
    };
    seen.push(request);
    const route = routes[request.path];
    if (!route) return new Response('not found', { status: 404 });
    const answer = route(request);
    const body = answer.text ?? JSON.stringify(answer.body ?? null);
    return new Response(body, {
      status: answer.status ?? 200,
      headers: { 'content-type': 'application/json' },
    });
  });
  return seen;
}
